// The rights of the area's writing requests in one table: a user who may
// manage neither the central server nor the clients is refused with the
// refusal text, and nothing is left (no pipeline, configuration, audit
// record, alert or outside call); ids that do not fit an id are refused,
// while the pair ends of the XML change keep their unsigned 32-bit reading.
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
      // 2^32 + 3 is read as client 3, which the operator may not manage.
      {"XML change, a pair end of 2^32 + 3", kOperator, [](EvMediaMgr& m) { return change(m, kOperator, (int64_t{1} << 32) + 3); },
       "1 User [2] does not have the right to manage the storage configuration of the central server. User [2] does "
       "not have the right to manage client [3]."},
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

}  // namespace
