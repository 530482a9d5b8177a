// The fault sweep of the configuration-only partition move: a run that
// fails anywhere leaves the rows as they were or, when it failed after the
// subclient deletion request committed the move (with its audit record and
// event), as the move left them; either way the partition's being-moved
// mark is cleared.  Its records beyond those are the failure's audit
// record and event, written at once.  A throw from an outside call (the
// engine stop, the subclient deletion) ends the move as a failed one: the
// partition's mark, the check's lock and the move flag are cleared, the
// failure audited.
#include <algorithm>
#include <string>
#include <vector>

#include "MoveChecksFixture.h"
#include "gui_server/storage/EvMediaMgr_MoveChecks.h"
#include "platform/effects/Effects.h"
#include "support/FaultSweep.h"

namespace mm::test {
namespace {

std::string moveRequest(int flags) {
  MediaManager::CanDDBMoveRunReq request;
  request.setInt(1, 5);
  request.setInt(2, 50);
  request.setInt(3, MoveChecksTest::kMa11);
  request.setInt(4, MoveChecksTest::kMa12);
  request.setText(5, "/ddb/p50");
  request.setText(6, "/ddb/new");
  request.setInt(18, flags);
  return xml(request);
}

// The failure reply of a prerequisite check: an error part of a code other
// than 0, or no response at all.
bool checkFailed(const SweepReply& reply) {
  MediaManager::CanDDBMoveRunResp response;
  if (reply.text.empty() || response.unserialize(reply.text) != 0) return true;
  const VLMessageBase* error = response.findObject(7);
  return error == nullptr || error->getInt(1) != 0;
}

// True when ROW of TABLE is a record of the failed move: its audit record
// (0x5400016B) or its event (0x42000076).
bool failureRecord(const std::string& table, const std::string& row) {
  if (table == "platform.AuditTrail") return row.find("|" + std::to_string(0x5400016B) + "|") != std::string::npos;
  if (table == "platform.Events") return row.find("|" + std::to_string(0x42000076) + "|") != std::string::npos;
  return false;
}

// SNAPSHOT without the failed move's audit record and event.
Snapshot withoutFailureRecords(Snapshot snapshot) {
  for (auto& [table, rows] : snapshot)
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&table = table](const std::string& row) { return failureRecord(table, row); }),
               rows.end());
  return snapshot;
}

TEST(MoveChecksFaultSweep, ConfigurationOnlyMove) {
  SweepFixture fixture;
  fixture.rows = [](TestDb& db) {
    MoveChecksTest::addRows(db);
    MoveChecksTest::addMoveRows(db);
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::DedupEngine, "StopBySubStoreId", "", 0, ""), 0);
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "", 0, ""), 0);
  };
  SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgGetDDBMovePrerequisiteChecks";
  request.text = moveRequest(1);
  SweepChecks checks;
  checks.failed = checkFailed;
  // The being-moved mark is kept by a commit point of its own, which holds
  // no audit record: the rows are checked here against those before the
  // move and those of the move kept whole.
  checks.survivors = [](const Snapshot& before, const Snapshot& served, const Snapshot& after) {
    const Snapshot rows = mainRows(after);
    const bool untouched = rows == mainRows(before);
    EXPECT_TRUE(untouched || rows == mainRows(served))
        << "the rows are neither those before the move nor those of the move, its mark cleared";
    // Without the move, none of its records; with it, its records too.
    checkRecordsOfFailedRun(untouched ? before : served, served, withoutFailureRecords(after));
  };
  checks.throwFromCalls = true;
  checks.failureRecord = failureRecord;
  checks.marksCleared = requestMarksFree;
  const SweepCount counted = faultSweep(fixture, request, checks);
  EXPECT_GE(counted.commits, 1);
  EXPECT_EQ(counted.outsideCalls, 2);  // the engine stop, the subclient deletion
}

}  // namespace
}  // namespace mm::test
