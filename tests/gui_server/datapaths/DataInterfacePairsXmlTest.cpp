// The XML data interface pair requests: the lists of one client and of two
// ends, and the changes (add, edit, delete) with their rights, their one
// transaction and the audit of what the edit and the delete changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataInterfacePairsFixture.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"

namespace {

using namespace mm::test::pairs;
using mm::test::TestDb;

// Sends the XML list and change requests for data interface pairs through dispatchXml and checks
// the answer together with the stored pairs, audit records and alerts. The fixture seeds the base
// rows, tests add pairs with addPipes, call returns the answer to a request text, and change
// builds on it for the add, edit and delete operations (1, 3 and 2). Failure tests take
// committedRows before the request and compare it afterwards, so the pairs must be stored before
// that snapshot.
constexpr unsigned long long kClientList = 0x0d000672;
constexpr unsigned long long kPairList = 0x0dfec43c;
constexpr unsigned long long kChange = 0x0da55482;

class PairsXml : public ::testing::Test {
 protected:
  PairsXml() { addRows(db); }
  // Faults are planted through free functions and not in the fixture's objects, so one that has
  // not fired could otherwise reach the next test.
  void TearDown() override { mm::db::fault::clearFaults(); }
  // The text is taken by value because dispatchXml overwrites it with the answer; the caller's
  // string stays as it was.
  std::string call(unsigned long long code, std::string text, int user = kAdmin) {
    mm::test::dispatchXml(mgr, code, user, text);
    return text;
  }
  // The answer is flattened to code and text, as in "0 Successful". A headerUser that differs from
  // user produces a request naming someone other than the user it runs for.
  std::string change(int operation, const std::vector<XmlPair>& pairs, int user = kAdmin, int headerUser = 0) {
    return genericOf(call(kChange, changeText(operation, pairs, headerUser), user));
  }
  TestDb db;
  EvMediaMgr mgr;
};

// The interface names stay empty because this list is chosen by its ends. pairInfo takes id and
// name of each end, then source group, status and destination group, whereas addPipes takes both
// ids, both groups, both names and the status.
std::string pairRequest(int src, int dest, int srcGroup, int destGroup) {
  EVGui::GetArchPipeLineListForClientPairReq request;
  request.setObject(1, pairInfo({src, "", dest, "", srcGroup, 0, destGroup}));
  return mm::test::xml(request);
}

TEST_F(PairsXml, TheListsOfAClientAndOfTwoEnds) {
  // No pairs: an empty list.
  EXPECT_EQ(listOf(call(kClientList, "<EVGui_GetArchPipeLineListForClientReq clientId=\"1\"/>")),
            std::vector<std::string>{});
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "", 1}, {1, 0, 0, kGroup, "ma1", "", 0}, {3, 2, 0, 0, "a", "b", 0},
                {2, 1, kGroup, 0, "", "10.0.0.1", 5}});
  // A group end's empty name is shown as none; a client end's stays empty.
  EXPECT_EQ(listOf(call(kClientList, "<EVGui_GetArchPipeLineListForClientReq clientId=\"1\"/>")),
            (std::vector<std::string>{"1:10.0.0.1-2: g0 s1 g0", "1:ma1-0:No Default Interface g0 s0 g7",
                                      "2:No Default Interface-1:10.0.0.1 g7 s5 g0"}));
  // Between two ends the request's group ids decide.
  EXPECT_EQ(listOf(call(kPairList, pairRequest(1, 0, 0, kGroup))),
            std::vector<std::string>{"1:ma1-0:No Default Interface g0 s0 g7"});
  EXPECT_EQ(listOf(call(kPairList, pairRequest(1, 2, 0, 0))), std::vector<std::string>{"1:10.0.0.1-2: g0 s1 g0"});
  // The stored pair runs from client 3 to client 2. Asked the other way round it is not found, so
  // direction counts here, unlike in the list of one client.
  EXPECT_EQ(listOf(call(kPairList, pairRequest(2, 3, 0, 0))), std::vector<std::string>{});
}

TEST_F(PairsXml, ListFailures) {
  EXPECT_EQ(genericOf(call(kClientList, "<EVGui_GetArchPipeLineListForClientReq")), "1 The request could not be read.");
  // This text is well formed but belongs to the other list request, and it is refused like a
  // broken one.
  EXPECT_EQ(genericOf(call(kPairList, "<EVGui_GetArchPipeLineListForClientReq/>")), "1 The request could not be read.");
  // The storage policy manager fails: code 1 without a text.
  db.exec("DROP TABLE archPipeline");
  EXPECT_EQ(genericOf(call(kClientList, "<EVGui_GetArchPipeLineListForClientReq clientId=\"1\"/>")), "1 ");
  EXPECT_EQ(genericOf(call(kPairList, pairRequest(1, 2, 0, 0))), "1 ");
}

TEST_F(PairsXml, AddSkipsPairsWithoutNamesOrEnds) {
  mm::log::Capture capture;
  // The first pair lacks a destination name and the second has neither client nor group at its
  // source, so both are skipped. The request still answers success and stores the other two.
  EXPECT_EQ(change(1, {{1, "10.0.0.1", 2, "", 0, 1, 0},
                       {0, "10.0.0.1", 2, "10.0.0.2", 0, 1, 0},
                       {1, "10.0.0.1", 2, "10.0.0.2", 0, 1, 0},
                       {1, "10.0.0.1", 0, "proxy", 0, 0, kGroup}}),
            "0 Successful");
  EXPECT_TRUE(capture.contains("Skipping to create pipeline for [client:0/group:0 - 10.0.0.1] and "
                               "[client:2/group:0 - 10.0.0.2] due to invalid client/group id"));
  // An end is written as client/group:name, with the status after the equals sign. The last pair
  // is stored with client 0 because group 7 names its end.
  EXPECT_EQ(pipes(db), (std::vector<std::string>{"1/0:10.0.0.1-2/0:10.0.0.2=1", "1/0:10.0.0.1-0/7:proxy=0"}));
  // The add audits nothing.
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
}

TEST_F(PairsXml, EndsNamedByReference) {
  // Both ids are 0, so the ends come from the names in the references. MA1 and proxies differ in
  // letter case from the names ma1 and Proxies that the audits show, and still resolve to client 1
  // and group 7.
  EVGui::ArchPipeLineInfo byName = pairInfo({0, "10.0.0.1", 0, "proxy", 0, 0, 0});
  byName.object(6)->setText(1, "MA1");
  byName.object(9)->setText(2, "proxies");
  EVGui::ArchPipeLineInfo byId = pairInfo({0, "10.0.0.3", 5, "10.0.0.4", 0, 0, 0});
  // The source id is 0, so client 2 is taken from this reference.
  byId.object(6)->setInt(0, 2);
  byId.object(7)->setInt(0, 3);  // field 2's id is given: the reference is not read
  // The name matches no client, so the source keeps neither client nor group, and the pair is
  // skipped without failing the request.
  EVGui::ArchPipeLineInfo unknown = pairInfo({0, "10.0.0.5", 2, "10.0.0.6", 0, 0, 0});
  unknown.object(6)->setText(1, "nobody");
  EXPECT_EQ(genericOf(call(kChange, changeText(1, {byName, byId, unknown}))), "0 Successful");
  EXPECT_EQ(pipes(db), (std::vector<std::string>{"1/0:10.0.0.1-0/7:proxy=0", "2/0:10.0.0.3-5/0:10.0.0.4=0"}));
}

struct EditCase {
  const char* name;
  std::vector<XmlPair> request;
  std::vector<std::string> pipesAfter;
  std::vector<std::string> audits;
};

TEST_F(PairsXml, EditSortsWhatChanged) {
  // A new status alone gives one audit record. A new interface name is treated as a deletion and
  // an addition, so it gives two, the first with the old name and the second with the new one. An
  // unchanged pair is not audited.
  const std::vector<EditCase> cases = {
      {"unchanged", {{1, "10.0.0.1", 2, "10.0.0.2", 0, 1, 0}}, {"1/0:10.0.0.1-2/0:10.0.0.2=1"}, {}},
      {"status only",
       {{1, "10.0.0.1", 2, "10.0.0.2", 0, 0, 0}},
       {"1/0:10.0.0.1-2/0:10.0.0.2=0"},
       {"5400021e 0/0 550005e0[ma1,10.0.0.1,ma2,10.0.0.2]"}},
      {"another interface",
       {{1, "10.0.0.7", 2, "10.0.0.2", 0, 1, 0}},
       {"1/0:10.0.0.7-2/0:10.0.0.2=1"},
       {"5400021d 0/0 550005df[ma1,10.0.0.1,ma2,10.0.0.2,1]", "540001c1 0/0 550005df[ma1,10.0.0.7,ma2,10.0.0.2,1]"}},
      {"an empty name deletes", {{1, "", 2, "10.0.0.2", 0, 1, 0}}, {}, {"5400021d 0/0 550005df[ma1,10.0.0.1,ma2,10.0.0.2,1]"}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Audit records would add up in a shared database, so each case gets its own.
    TestDb fresh;
    addRows(fresh);
    addPipes(fresh, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
    EvMediaMgr m;
    std::string text = changeText(3, c.request);
    mm::test::dispatchXml(m, kChange, kAdmin, text);
    EXPECT_EQ(genericOf(text), "0 Successful");
    EXPECT_EQ(pipes(fresh), c.pipesAfter);
    EXPECT_EQ(mm::test::auditTexts(fresh), c.audits);
    if (!c.audits.empty()) {
      // The records must carry the user the request ran for: counting the rows with user 1 has to
      // give the full number of expected records.
      EXPECT_EQ(fresh.count("AuditTrail", "userId = 1", {}, mm::db::DbFile::Platform),
                static_cast<int64_t>(c.audits.size()));
    }
  }
}

TEST_F(PairsXml, DeleteMatchesByInterfaces) {
  addPipes(db, {{1, 0, 0, kGroup, "10.0.0.1", "", 3}, {1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
  // The shown text "No Default Interface" matches the stored empty name, so a pair can be sent
  // back as a list displays it. The request's status 0 differs from the stored 3, so status takes
  // no part in the match.
  EXPECT_EQ(change(2, {{1, "10.0.0.1", 0, "No Default Interface", 0, 0, kGroup}}), "0 Successful");
  EXPECT_EQ(pipes(db), std::vector<std::string>{"1/0:10.0.0.1-2/0:10.0.0.2=1"});
  // The record carries the stored empty name, not the text the request used.
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{"5400021d 0/0 550005df[ma1,10.0.0.1,Proxies,,0]"});
  // A later pair that is not stored fails the request: the first pair's
  // deletion is rolled back with it.
  const auto before = db.committedRows();
  EXPECT_EQ(change(2, {{1, "10.0.0.1", 2, "10.0.0.2", 0, 0, 0}, {1, "10.9.9.9", 2, "10.0.0.2", 0, 0, 0}}),
            "1 The operation failed: Could not delete pipeline.");
  EXPECT_EQ(db.committedRows(), before);
  // The one record is from the first, successful deletion; the rolled back request added none.
  EXPECT_EQ(mm::test::auditTexts(db).size(), 1u);
}

TEST_F(PairsXml, FailuresLeaveNothing) {
  // The last case asks for these same ends and names again as its third add, after two adds that
  // went through.
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
  const auto before = db.committedRows();
  struct Case {
    const char* name;
    std::string text;
    int user;
    std::string reply;
  };
  // One character more than the 255 allowed.
  const std::string longName(256, 'x');
  // The cases share one database without a reset, because each has to leave it as it was; a case
  // that changed a row would make the later ones fail as well.
  const std::vector<Case> cases = {
      {"not a request", "<EVGui_SetArchPipeLineListForClientReq", kAdmin,
       "1 The request is not a document this request type reads."},
      {"no pairs", "<EVGui_SetArchPipeLineListForClientReq operationType=\"1\"/>", kAdmin,
       "1 The operation failed: Invalid Operation Type."},
      {"type 0", changeText(0, std::vector<XmlPair>{{1, "a", 2, "b", 0, 0, 0}}), kAdmin,
       "1 The operation failed: Invalid Operation Type."},
      {"type 4", changeText(4, std::vector<XmlPair>{{1, "a", 2, "b", 0, 0, 0}}), kAdmin,
       "1 The operation failed: Invalid Operation Type."},
      {"type 4 by the viewer: the rights come first", changeText(4, std::vector<XmlPair>{{1, "a", 2, "b", 0, 0, 0}}),
       kViewer,
       "1 User [3] does not have the right to manage the storage configuration of the central server. User [3] does "
       "not have the right to manage client [1]."},
      {"the operator on client 3, second pair",
       changeText(1, std::vector<XmlPair>{{1, "a", 2, "b", 0, 0, 0}, {2, "c", 3, "d", 0, 0, 0}}), kOperator,
       "1 User [2] does not have the right to manage the storage configuration of the central server. User [2] does "
       "not have the right to manage client [3]."},
      {"a header naming another user", changeText(1, std::vector<XmlPair>{{1, "a", 2, "b", 0, 0, 0}}, 2), kAdmin,
       "1 The request names user [2], not the user [1] it runs for."},
      {"a name of 256 characters", changeText(1, std::vector<XmlPair>{{1, longName, 2, "b", 0, 0, 0}}), kAdmin,
       "1 An interface name of the request is longer than 255 characters."},
      // Ids that do not fit 32 bits name no client or group: refused before
      // their names are resolved or their rights asked, never cut.
      {"a source client past 32 bits, never client 2",
       changeText(1, std::vector<XmlPair>{{(int64_t{1} << 32) + 2, "10.0.0.2", 1, "10.0.0.9", 0, 1, 0}}), kAdmin,
       "1 The request names id [4294967298], which does not fit an id."},
      {"a source client of -1, never client 4294967295",
       changeText(1, std::vector<XmlPair>{{-1, "a", 2, "b", 0, 0, 0}}), kOperator,
       "1 The request names id [-1], which does not fit an id."},
      {"a negative destination group", changeText(1, std::vector<XmlPair>{{1, "a", 2, "b", 0, 0, -7}}), kAdmin,
       "1 The request names id [-7], which does not fit an id."},
      {"a client entity past 32 bits", changeText(1, std::vector<EVGui::ArchPipeLineInfo>{[] {
                                          EVGui::ArchPipeLineInfo info = pairInfo({0, "a", 2, "b", 0, 0, 0});
                                          // 2^32 + 1 cut to 32 bits would be 1, an existing
                                          // client. The id inside a reference is therefore held to
                                          // the same range as a plain one.
                                          info.object(6)->setInt(0, (int64_t{1} << 32) + 1);
                                          return info;
                                        }()}),
       kAdmin, "1 The request names id [4294967297], which does not fit an id."},
      {"the third add fails: the first two are rolled back",
       changeText(1, std::vector<XmlPair>{{1, "a", 2, "b", 0, 0, 0}, {1, "c", 2, "d", 0, 0, 0},
                                          {1, "10.0.0.1", 2, "10.0.0.2", 0, 0, 0}}),
       kAdmin, "1 The operation failed: Could not create pipeline."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(genericOf(call(kChange, c.text, c.user)), c.reply);
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
    // Comparing committed rows cannot reveal a transaction that was left open, so the count is
    // checked separately.
    EXPECT_EQ(mm::db::openTranCount(), 0u);
  }
  // The header may name the user under way.
  EXPECT_EQ(change(1, {{1, "a", 2, "b", 0, 0, 0}}, kAdmin, kAdmin), "0 Successful");
}

TEST_F(PairsXml, ACommitThatFailsIsAFailureWithoutAudit) {
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
  const auto before = db.committedRows();
  // Planted after addPipes and the snapshot, so that the first commit to come is that of the edit.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 1);
  const std::string reply = change(3, {{1, "10.0.0.1", 2, "10.0.0.2", 0, 0, 0}});
  // Checks that the answer begins with code 1 and leaves the text after it open.
  EXPECT_EQ(reply.rfind("1 ", 0), 0u) << reply;
  EXPECT_EQ(db.committedRows(), before);
  // The same edit gives one audit record when its commit succeeds, so the empty list shows that
  // the audit depends on the commit.
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
}

}  // namespace
