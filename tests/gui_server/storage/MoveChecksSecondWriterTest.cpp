// The configuration-only move of a partition while another writer commits
// at the points where the check lets others in: the suspension of the jobs
// that use the storage policy (an outside call), the partition's "being
// moved" mark (a named commit point) and the stop of its engine (an outside
// call).  A storage right taken away there stops the check at that point:
// nothing after it is changed, no later call that acts is made, the jobs it
// suspended are resumed and its mark cleared, which its reply says were
// taken back by its failure handling.  A partition another writer
// moved there (the stale console's case, come up after the checks) is not
// overwritten: the move stops as a refusal and the other writer's folder
// stays; moved at the mark, the partition's engine is not stopped either.
// A job another administrator suspended at an earlier job's stop is
// neither stopped nor woken: the check wakes only the jobs whose stop it
// made, once, and its events name those.  Without the other writer the
// move is served, its record naming the folder read in the turn that
// writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MoveChecksFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DBtran.h"
#include "platform/effects/Effects.h"
#include "platform/security/SecurityRights.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/WriterAtCall.h"

namespace mm::test {
namespace {

using mm::request::locText;
using At = WriterAtCall::At;

constexpr int kStorageUser = 36;

// The stop of a request whose failure handling took back what it did (the
// jobs it suspended woken, its mark cleared).
std::string stopped(const std::string& why) { return locText(0x230007a1, 0, why); }

// The job manager suspending job 77 as the move asked it to; another
// administrator suspending both jobs; the user disabled.
const std::string kSuspended = "UPDATE JMJobInfo SET state = 5 WHERE jobId = 77";
const std::string kBothSuspended = "UPDATE JMJobInfo SET state = 5 WHERE jobId IN (77, 78)";
const std::string kDisabled = "UPDATE SecUsers SET Enabled = 0 WHERE UserId = 36";
const std::string kRevoke = "DELETE FROM SecCapabilities WHERE PrincipalId = 36";
const std::string kMoved = "UPDATE IdxAccessPath SET Path = '/srv/ddb/elsewhere' WHERE IdxAccessPathId = 60";

struct Case {
  const char* name;
  int point;                        // where the other writer commits (0: none), counted as AT says
  At at;
  std::vector<std::string> writer;  // what it commits
  long long code;                   // the error part's code
  std::string text;                 // and text ("" when served)
  std::vector<std::string> calls;   // the outside calls made, in order
  std::vector<std::string> audits;
  std::string partition;            // partition 50 and its access path afterwards
  std::vector<std::string> events;  // the suspension's and the resumption's events
};
MM_PRINTS_CASE_NAME(Case)

const std::string kMovedRecord = "5400016a 115/5 550003be[SP3,Primary,ma11,/ddb/p50,ma12,/ddb/new]";
const std::string kFailedRecord = "5400016b 115/5 550003bf[SP3,Primary,ma11,/ddb/p50,ma12,/ddb/new]";
const std::string kMismatch = locText(0x42000071, 0, std::string("ma11"), std::string("/ddb/p50"),
                                      std::string("ma11"), std::string("/srv/ddb/elsewhere"));

std::vector<Case> cases() {
  const std::string noStorage = locText(0x23000703, 0, static_cast<unsigned long>(kStorageUser));
  const std::string suspendedBoth = "42000083 Jobs [77,78] running to storage policy [SP3] were suspended for the "
                                    "partition move.";
  const std::string resumedBoth =
      "200001db Jobs [77,78] of storage policy [SP3] suspended by the configuration-only move were resumed.";
  const std::string resumed77 =
      "200001db Jobs [77] of storage policy [SP3] suspended by the configuration-only move were resumed.";
  return {
      {"no other writer: moved, both jobs stopped and resumed, the record names the stored folder", 0, At::Calls, {},
       0, "",
       {"RemoteService stop 77", "RemoteService stop 78", "DedupEngine StopBySubStoreId 5",
        "RemoteService handleXMLReq 1", "RemoteService wakeup 77", "RemoteService wakeup 78"},
       {kMovedRecord}, "12|60|70|0|12|/ddb/new", {suspendedBoth, resumedBoth}},
      {"the storage right taken at the suspension: stopped there, the job stopped resumed, nothing marked", 1,
       At::Calls, {kSuspended, kRevoke}, 407, stopped(noStorage),
       {"RemoteService stop 77", "RemoteService stop 78", "RemoteService wakeup 77"}, {}, "11|60|70|0|11|/ddb/p50",
       {resumed77}},
      {"the folder moved by another writer at the suspension: not overwritten, both jobs resumed", 1, At::Calls,
       {kSuspended, kMoved}, 407, stopped(kMismatch),
       {"RemoteService stop 77", "RemoteService stop 78", "RemoteService wakeup 77", "RemoteService wakeup 78"},
       {kFailedRecord}, "11|60|70|0|11|/srv/ddb/elsewhere", {resumedBoth}},
      // The engine stop follows the mark's commit at once, as a call follows
      // the commit before it: the move's own transaction is the first turn
      // taken back.
      {"the storage right taken at the mark: the move's transaction refused, the mark cleared, the jobs resumed", 3,
       At::CallsAndCommitPoints, {kRevoke}, 407, stopped(noStorage),
       {"RemoteService stop 77", "RemoteService stop 78", "DedupEngine StopBySubStoreId 5", "RemoteService wakeup 77",
        "RemoteService wakeup 78"},
       {kFailedRecord}, "11|60|70|0|11|/ddb/p50", {suspendedBoth, resumedBoth}},
      {"the folder moved by another writer at the mark: its engine not stopped, the mark cleared", 3,
       At::CallsAndCommitPoints, {kMoved}, 407, stopped(kMismatch),
       {"RemoteService stop 77", "RemoteService stop 78", "RemoteService wakeup 77", "RemoteService wakeup 78"},
       {kFailedRecord}, "11|60|70|0|11|/srv/ddb/elsewhere", {suspendedBoth, resumedBoth}},
      {"the folder moved by another writer at the engine stop: not overwritten, the mark cleared", 4,
       At::CallsAndCommitPoints, {kMoved}, 407, stopped(kMismatch),
       {"RemoteService stop 77", "RemoteService stop 78", "DedupEngine StopBySubStoreId 5", "RemoteService wakeup 77",
        "RemoteService wakeup 78"},
       {kFailedRecord}, "11|60|70|0|11|/srv/ddb/elsewhere", {suspendedBoth, resumedBoth}},
      {"the policy, its copy and both media agents renamed at the engine stop: the record names them as stored", 4,
       At::CallsAndCommitPoints,
       {"UPDATE archGroup SET name = 'SP3-new' WHERE id = 3",
        "UPDATE archGroupCopy SET name = 'Primary-new' WHERE id = 8",
        "UPDATE APP_Client SET name = name || '-new' WHERE name IN ('ma11', 'ma12')"},
       0, "",
       {"RemoteService stop 77", "RemoteService stop 78", "DedupEngine StopBySubStoreId 5",
        "RemoteService handleXMLReq 1", "RemoteService wakeup 77", "RemoteService wakeup 78"},
       {"5400016a 115/5 550003be[SP3-new,Primary-new,ma11-new,/ddb/p50,ma12-new,/ddb/new]"}, "12|60|70|0|12|/ddb/new",
       {suspendedBoth, resumedBoth}},
      // Another administrator suspends both jobs at job 77's stop: job 78
      // is no longer running when its turn comes, so the move neither stops
      // nor wakes it, and wakes job 77, whose stop it made, once.
      {"both jobs suspended by another administrator at job 77's stop: job 78 neither stopped nor woken", 1,
       At::Calls, {kBothSuspended}, 0, "",
       {"RemoteService stop 77", "DedupEngine StopBySubStoreId 5", "RemoteService handleXMLReq 1",
        "RemoteService wakeup 77"},
       {kMovedRecord}, "12|60|70|0|12|/ddb/new",
       {"42000083 Jobs [77] running to storage policy [SP3] were suspended for the partition move.", resumed77}},
      {"the same with the user disabled there: stopped, job 77 alone woken, once", 1, At::Calls,
       {kBothSuspended, kDisabled}, 407, "*", {"RemoteService stop 77", "RemoteService wakeup 77"}, {},
       "11|60|70|0|11|/ddb/p50", {resumed77}},
  };
}

class MoveChecksSecondWriter : public MoveChecksTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    MoveChecksTest::SetUp();
    addMoveRows(db);
    db.insert("SecUsers", {{"UserId", kStorageUser}, {"UserName", std::string("storage36")}});
    db.insert("SecCapabilities", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kStorageUser},
                                  {"DomainId", 2}, {"Capability", mm::security::kCapabilityManageStorage}});
    // Jobs 77 and 78 write to the store's copy; the job manager stops and
    // wakes them.
    for (int job : {77, 78}) {
      db.insert("JMJobInfo", {{"jobId", job}, {"domionId", 2}, {"opType", 104}, {"state", 1}});
      db.insert("JMAdminJobInfoTable", {{"jobId", job}, {"domionId", 2}, {"opType", 104}, {"archGrpCopyID", 8}});
    }
    for (const char* operation : {"stop", "wakeup", "handleXMLReq"})
      ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, operation, "", 0, ""), 0);
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::DedupEngine, "StopBySubStoreId", "", 0, ""), 0);
  }
};

TEST_P(MoveChecksSecondWriter, MovesWhatItCheckedInTheTurnThatWrites) {
  const Case& c = GetParam();
  MediaManager::CanDDBMoveRunReq request;
  request.setInt(1, 5);
  request.setInt(2, 50);
  request.setInt(3, kMa11);
  request.setInt(4, kMa12);
  request.setText(5, "/ddb/p50");
  request.setText(6, "/ddb/new");
  request.setInt(18, 3);  // configuration only, suspending the jobs
  // The job manager has suspended the jobs it was asked to by the first poll.
  s_onSleep = [this] { db.exec(kBothSuspended); };
  long long result = 0;
  std::string text;
  {
    WriterAtCall writer(c.point, c.writer, c.at);
    text = call("EvMediaMgr::onMsgGetDDBMovePrerequisiteChecks", xml(request), &result, kStorageUser);
    EXPECT_EQ(writer.committed(), c.point != 0);
  }
  MediaManager::CanDDBMoveRunResp response;
  ASSERT_EQ(response.unserialize(text), 0) << text;
  const VLMessageBase* error = response.findObject(7);
  ASSERT_NE(error, nullptr) << text;
  EXPECT_EQ(error->getInt(1), c.code) << text;
  if (c.text == "*") {
    EXPECT_EQ(error->getText(2).rfind("The request was stopped: ", 0), 0u) << error->getText(2);
  } else {
    EXPECT_EQ(error->getText(2), c.text);
  }
  EXPECT_EQ(callTexts(db), c.calls);
  EXPECT_EQ(auditTexts(db), c.audits);
  EXPECT_EQ(partitionRow(), c.partition);
  std::vector<std::string> events;
  for (const auto& row : db.rows("SELECT printf('%x', messageId) || ' ' || message FROM Events WHERE messageId IN "
                                 "(0x42000083, 0x200001db, 0x200001da) ORDER BY id",
                                 {}, mm::db::DbFile::Platform))
    events.push_back(mm::db::asText(row[0]));
  EXPECT_EQ(events, c.events);
  // A right taken away meanwhile is no access refused: no refusal alert.
  EXPECT_EQ(alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, MoveChecksSecondWriter, testing::ValuesIn(cases()), CaseName());

}  // namespace
}  // namespace mm::test
