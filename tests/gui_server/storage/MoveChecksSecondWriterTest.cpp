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
// stays.  Without the other writer the move is served, its record naming
// the folder read in the turn that writes.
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

const std::string kSuspended = "UPDATE JMJobInfo SET state = 5 WHERE jobId = 77";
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
};
MM_PRINTS_CASE_NAME(Case)

const std::string kMovedRecord = "5400016a 115/5 550003be[SP3,Primary,ma11,/ddb/p50,ma12,/ddb/new]";
const std::string kFailedRecord = "5400016b 115/5 550003bf[SP3,Primary,ma11,/ddb/p50,ma12,/ddb/new]";
const std::string kMismatch = locText(0x42000071, 0, std::string("ma11"), std::string("/ddb/p50"),
                                      std::string("ma11"), std::string("/srv/ddb/elsewhere"));

std::vector<Case> cases() {
  const std::string noStorage = locText(0x23000703, 0, static_cast<unsigned long>(kStorageUser));
  return {
      {"no other writer: moved, the jobs resumed, the record names the stored folder", 0, At::Calls, {}, 0, "",
       {"RemoteService stop 77", "DedupEngine StopBySubStoreId 5", "RemoteService handleXMLReq 1",
        "RemoteService wakeup 77"},
       {kMovedRecord},
       "12|60|70|0|12|/ddb/new"},
      {"the storage right taken at the suspension: stopped there, the job resumed, nothing marked", 1, At::Calls,
       {kSuspended, kRevoke}, 407, stopped(noStorage), {"RemoteService stop 77", "RemoteService wakeup 77"}, {},
       "11|60|70|0|11|/ddb/p50"},
      {"the folder moved by another writer at the suspension: not overwritten, the job resumed", 1, At::Calls,
       {kSuspended, kMoved}, 407, stopped(kMismatch), {"RemoteService stop 77", "RemoteService wakeup 77"},
       {kFailedRecord}, "11|60|70|0|11|/srv/ddb/elsewhere"},
      // The engine stop follows the mark's commit at once, as a call follows
      // the commit before it: the move's own transaction is the first turn
      // taken back.
      {"the storage right taken at the mark: the move's transaction refused, the mark cleared, the job resumed", 2,
       At::CallsAndCommitPoints, {kRevoke}, 407, stopped(noStorage),
       {"RemoteService stop 77", "DedupEngine StopBySubStoreId 5", "RemoteService wakeup 77"}, {kFailedRecord},
       "11|60|70|0|11|/ddb/p50"},
      {"the folder moved by another writer at the engine stop: not overwritten, the mark cleared", 3,
       At::CallsAndCommitPoints, {kMoved}, 407, stopped(kMismatch),
       {"RemoteService stop 77", "DedupEngine StopBySubStoreId 5", "RemoteService wakeup 77"}, {kFailedRecord},
       "11|60|70|0|11|/srv/ddb/elsewhere"},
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
    // Job 77 writes to the store's copy; the job manager stops and wakes it.
    db.insert("JMJobInfo", {{"jobId", 77}, {"domionId", 2}, {"opType", 104}, {"state", 1}});
    db.insert("JMAdminJobInfoTable", {{"jobId", 77}, {"domionId", 2}, {"opType", 104}, {"archGrpCopyID", 8}});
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
  // The job manager has suspended the job by the first poll.
  s_onSleep = [this] { db.exec(kSuspended); };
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
  EXPECT_EQ(error->getText(2), c.text);
  EXPECT_EQ(callTexts(db), c.calls);
  EXPECT_EQ(auditTexts(db), c.audits);
  EXPECT_EQ(partitionRow(), c.partition);
  // A right taken away meanwhile is no access refused: no refusal alert.
  EXPECT_EQ(alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, MoveChecksSecondWriter, testing::ValuesIn(cases()), CaseName());

}  // namespace
}  // namespace mm::test
