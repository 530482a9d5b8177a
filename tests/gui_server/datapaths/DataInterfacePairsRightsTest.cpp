// The rights of the area's writing requests in one table: a user who may
// manage neither the central server nor the clients is refused with the
// refusal text, and nothing is left (no pipeline, configuration, audit
// record, alert or outside call); ids that do not fit an id are refused,
// while the pair ends of the XML change keep their unsigned 32-bit reading;
// a pair end naming a client group beside a client asks the group's right
// too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataInterfacePairsFixture.h"

namespace {

using namespace mm::test::pairs;
using mm::test::Element;

const std::string kNoCentral = "User [3] does not have the right to manage the storage configuration of the central server.";

struct RightsCase {
  const char* name;
  int user;
  // Runs the request; returns its answer as text.
  std::function<std::string(EvMediaMgr&)> run;
  std::string answer;
};

std::string plainOf(const mm::test::HostCallRun& run) {
  const auto replies = mm::test::repliesOf(run);
  return replies.empty() ? "none" : replies.back();
}

std::string binary(EvMediaMgr& mgr, const char* handler, int user, const std::vector<Element>& elements) {
  return plainOf(mm::test::callHost(mgr, handler, user, mm::test::request(elements)));
}

std::string change(EvMediaMgr& mgr, int user, int64_t source) {
  std::string text = changeText(1, std::vector<XmlPair>{{source, "a", 2, "b", 0, 0, 0}});
  mm::test::dispatchXml(mgr, 0x0da55482, user, text);
  return genericOf(text);
}

TEST(DataInterfacePairsRights, RefusedRequestsLeaveNothing) {
  const std::vector<RightsCase> cases = {
      {"binary set", kViewer,
       [](EvMediaMgr& m) {
         return binary(m, "EvMediaMgr::onMsgSetPipeline", kViewer,
                       {end(8336, 1, 0, 0, "a"), end(8337, 2, 0, 0, "b"), applyPairs()});
       },
       "plain 0 " + kNoCentral + " User [3] does not have the right to manage client [1]."},
      {"binary set, a client id that does not fit", kAdmin,
       [](EvMediaMgr& m) {
         return binary(m, "EvMediaMgr::onMsgSetPipeline", kAdmin,
                       {end(8336, 1, 0, 0, "a"), end(8337, 0xfffffffeu, 0, 0, "b"), applyPairs()});
       },
       "plain 0 The request names id [4294967294], which does not fit an id."},
      {"XML change", kViewer, [](EvMediaMgr& m) { return change(m, kViewer, 1); },
       "1 " + kNoCentral + " User [3] does not have the right to manage client [1]."},
      // 2^32 + 3 names no client, never client 3 (which the operator may not
      // manage) nor client 1 (2^32 + 1, which he may).
      {"XML change, a pair end of 2^32 + 3", kOperator,
       [](EvMediaMgr& m) { return change(m, kOperator, (int64_t{1} << 32) + 3); },
       "1 The request names id [4294967299], which does not fit an id."},
      {"XML change, a pair end of 2^32 + 1", kOperator,
       [](EvMediaMgr& m) { return change(m, kOperator, (int64_t{1} << 32) + 1); },
       "1 The request names id [4294967297], which does not fit an id."},
      {"configuration set", kViewer,
       [](EvMediaMgr& m) {
         return binary(m, "EvMediaMgr::onMsgSetPipelineConfiguration", kViewer,
                       {{4100, mm::test::words({2, 1, 13, 1, 1, 1, 0})}, mm::test::i32(4102, 3), applyPairs()});
       },
       "plain 0 " + kNoCentral},
      {"firewall push", kViewer,
       [](EvMediaMgr& m) {
         return plainOf(mm::test::callHost(m, "EvMediaMgr::pushFwConfig", kViewer,
                                           [](MessageInfo& info) { info.setParameterWord(1, 1); }));
       },
       "plain 0 " + kNoCentral + " User [3] does not have the right to manage client [1]."},
      {"firewall push, a client id that does not fit", kAdmin,
       [](EvMediaMgr& m) {
         return plainOf(mm::test::callHost(m, "EvMediaMgr::pushFwConfig", kAdmin,
                                           [](MessageInfo& info) { info.setParameterWord(1, 0x80000001u); }));
       },
       "plain 0 The request names id [2147483649], which does not fit an id."},
  };
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addRows(db);
    db.exec("UPDATE APP_Client SET releaseId = 16");
    db.insert("APP_Application", {{"id", 40}, {"clientId", 1}, {"appTypeId", 13}, {"instance", 1}, {"backupSet", 1},
                                  {"appNumber", 1}});
    const auto before = db.committedRows();
    EvMediaMgr mgr;
    EXPECT_EQ(c.run(mgr), c.answer);
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  }
}

// A pair end that names a client group beside a client is asked the
// group's right, the right on every client, as an end of a group alone is:
// on every path that takes a pair end (the binary set, the XML add, edit
// and delete).  User 26 manages client 2 only: each end naming group 7
// with client 2 is refused, nothing changed and nothing recorded; the same
// pair without the group, a group end for a user of every client, and the
// administrator are served.
TEST(DataInterfacePairsRights, AGroupBesideAClientIsAskedTheRightOnEveryClient) {
  const std::string refusedTo26 =
      "User [26] does not have the right to manage the storage configuration of the central server. User [26] does "
      "not have the right to manage client [0].";
  auto xmlChange = [](int operation, int srcGroup, int destGroup) {
    return [=](EvMediaMgr& m, int user) {
      std::string text = changeText(operation, std::vector<XmlPair>{{2, "10.0.0.2", 2, "10.0.0.9", srcGroup, 1, destGroup}});
      mm::test::dispatchXml(m, 0x0da55482, user, text);
      return genericOf(text);
    };
  };
  auto binarySet = [](int srcGroup, int destGroup) {
    return [=](EvMediaMgr& m, int user) {
      return binary(m, "EvMediaMgr::onMsgSetPipeline", user,
                    {end(8336, 2, 0, static_cast<uint32_t>(srcGroup), "10.0.0.2"),
                     end(8337, 2, 1, static_cast<uint32_t>(destGroup), "10.0.0.9"), applyPairs()});
    };
  };
  const struct {
    const char* name;
    int user;
    std::function<std::string(EvMediaMgr&, int)> run;
    std::string answer;  // empty: served
  } cases[] = {
      {"XML add, a source group beside client 2", kClient2Only, xmlChange(1, kGroup, 0), "1 " + refusedTo26},
      {"XML edit, a destination group beside client 2", kClient2Only, xmlChange(3, 0, kGroup), "1 " + refusedTo26},
      {"XML delete, a source group beside client 2", kClient2Only, xmlChange(2, kGroup, 0), "1 " + refusedTo26},
      {"binary set, a source group beside client 2", kClient2Only, binarySet(kGroup, 0), "plain 0 " + refusedTo26},
      {"binary set, a destination group beside client 2", kClient2Only, binarySet(0, kGroup),
       "plain 0 " + refusedTo26},
      {"XML add, client 2 alone", kClient2Only, xmlChange(1, 0, 0), ""},
      {"binary set, client 2 alone", kClient2Only, binarySet(0, 0), ""},
      {"XML add, a group end for a user of every client", kEveryClient, xmlChange(1, kGroup, 0), ""},
      {"XML edit, a group end for a user of every client", kEveryClient, xmlChange(3, 0, kGroup), ""},
      {"binary set, a group end for a user of every client", kEveryClient, binarySet(kGroup, 0), ""},
      {"XML add, a group end for the administrator", kAdmin, xmlChange(1, kGroup, kGroup), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addRows(db);
    // The pipelines the edit replaces (between the same ends, to another
    // interface).
    addPipes(db, {{2, 2, kGroup, 0, "10.0.0.2", "10.0.0.8", 0}, {2, 2, 0, kGroup, "10.0.0.2", "10.0.0.8", 0}});
    const auto before = db.committedRows();
    EvMediaMgr mgr;
    const std::string answer = c.run(mgr, c.user);
    if (c.answer.empty()) {
      EXPECT_TRUE(answer == "0 Successful" || answer == "plain 1 ") << answer;
      EXPECT_NE(db.committedRows(), before);
      continue;
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  }
}

}  // namespace
