// The writing maintenance requests under the fault sweep, each run once per
// statement, commit and platform-file write it makes, failing each in turn:
//   - the partition marked for recovery: both writes in one transaction;
//   - engines marked for resynchronisation: one statement, then the audit;
//   - the reconstruction job: marks cleared each on its own (they stay when
//     a later step fails), then the job's rows written together;
//   - the pruning property: the flags, enable time and audit together,
//     committed by the engine's call; a failure answers a failure;
//   - validate-and-prune: the maintenance reason, then the audit;
//   - the on-demand pruning request: a recorded call alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DedupMaintenanceFixture.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::dedupmaint;
using mm::test::Snapshot;
using mm::test::SweepReply;

bool has(const Snapshot& snapshot, const std::string& table, const std::string& row) {
  const auto it = snapshot.find(table);
  return it != snapshot.end() && std::find(it->second.begin(), it->second.end(), row) != it->second.end();
}

// AFTER without the alerts of a refused right on the copy: a read of the
// rights that fails is a refusal, whose alert carries only its text (no
// condition) and tells of the attempt.
Snapshot withoutCopyRefusalAlerts(Snapshot after) {
  auto& alerts = after["platform.Alerts"];
  alerts.erase(std::remove_if(alerts.begin(), alerts.end(),
                              [](const std::string& row) { return row.find("] denied.") != std::string::npos; }),
               alerts.end());
  return after;
}

// The default rules of a failed run, the copy refusal's alert aside.
void nothingButTheRefusalAlert(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  const Snapshot kept = withoutCopyRefusalAlerts(after);
  EXPECT_EQ(mm::test::mainRows(kept), mm::test::mainRows(before));
  mm::test::checkRecordsOfFailedRun(before, served, kept);
}

// A fault the request goes on past by design (the rights check's read-only
// transaction not ended cleanly, a threshold question that fails and keeps
// the partition): it answered success and left as many rows as the run
// without faults.
template <class Failed>
auto servedDespite(Failed failed) {
  return [failed](const SweepReply& reply, const Snapshot&, const Snapshot& served, const Snapshot& after) {
    return !failed(reply) && mm::test::rowCounts(mm::test::mainRows(after)) == mm::test::rowCounts(mm::test::mainRows(served));
  };
}

// Each main row AFTER a failed run was there before it or after the served
// one (changes that commit one by one), and no job was made.
void rowByRow(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  for (const auto& [table, rows] : mm::test::mainRows(after)) {
    if (table == "sqlite_sequence") continue;
    if (table == "Tasks" || table == "JMJobInfo") {
      EXPECT_TRUE(rows.empty()) << table << " holds a job of a failed run";
    }
    for (const std::string& row : rows)
      EXPECT_TRUE(has(before, table, row) || has(served, table, row)) << table << " holds a row of neither run: " << row;
  }
  mm::test::checkRecordsOfFailedRun(before, served, withoutCopyRefusalAlerts(after));
}

template <class C>
bool errorRecordFailed(const SweepReply& reply, int field, long long success) {
  C answer;
  if (!reply.returned || reply.text.empty() || answer.unserialize(reply.text) != 0) return true;
  const VLMessageBase* error = answer.findObject(field);
  return error != nullptr && error->getInt(1) != success;
}

mm::test::SweepCount sweep(mm::test::SweepRequest request, const mm::test::SweepChecks& checks,
                           const char* setup = "") {
  request.userId = kOperator;
  const std::string extra = setup;
  const mm::test::SweepFixture fixture{{}, [extra](mm::test::TestDb& db) {
                                         addMaintenanceRows(db);
                                         db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
                                         if (!extra.empty()) db.exec(extra);
                                         for (const char* op :
                                              {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
                                           mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
                                         mm::test::answer(mm::effects::Family::RemoteService, "InitiatePruningReq",
                                                          "MediaManager", 0);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GT(count.statements, 0);
  return count;
}

TEST(DedupMaintenanceFaultSweep, PartitionMarkedForRecovery) {
  mm::test::SweepRequest request;
  request.typeCode = kOperation;
  request.text = operationText(kStore, kPartition, 1);
  mm::test::SweepChecks checks;
  checks.failed = [](const SweepReply& r) { return errorRecordFailed<EVGui::IdxSIDBSubStoreOpResp>(r, 1, 0); };
  checks.survivors = nothingButTheRefusalAlert;
  checks.absorbed = servedDespite(checks.failed);
  EXPECT_GT(sweep(request, checks, "INSERT INTO IdxSIDBStoreState (SIDBStoreId, UnderMaintenance) VALUES (31, 1)")
                .commits,
            0);
}

TEST(DedupMaintenanceFaultSweep, EnginesMarkedForResynchronisation) {
  mm::test::SweepRequest request;
  request.typeCode = kResync;
  request.text = resyncText(1);
  mm::test::SweepChecks checks;
  checks.failed = [](const SweepReply& r) {
    EVGui::GenericResp answer;
    return !r.returned || answer.unserialize(r.text) != 0 || answer.getInt(1) != 0;
  };
  sweep(request, checks);
}

TEST(DedupMaintenanceFaultSweep, ReconstructionJob) {
  mm::test::SweepRequest request;
  request.typeCode = kSyncTask;
  request.text = SyncTask{}.text();
  mm::test::SweepChecks checks;
  checks.failed = [](const SweepReply& r) {
    TMMsg::GenericResp answer;
    return !r.returned || answer.unserialize(r.text) != 0 || answer.isSet(1);
  };
  checks.survivors = rowByRow;
  checks.absorbed = servedDespite(checks.failed);
  sweep(request, checks,
        "INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, domionId, ClientId, IdxAccessPathId, Status, flags,"
        " ReconLevel) VALUES (31, 72, 2, 21, 61, 1, 4194304, 1)");
}

TEST(DedupMaintenanceFaultSweep, PruningProperty) {
  mm::test::SweepRequest request;
  request.hostCall = kProperties;
  Properties p;
  p.timeZone = 2;
  p.time = 0;
  request.text = p.text();
  mm::test::SweepChecks checks;
  checks.failed = [](const SweepReply& r) {
    return errorRecordFailed<EVGui::SetDedupDatabasePropertiesResp>(r, 2, 0);
  };
  sweep(request, checks);
}

TEST(DedupMaintenanceFaultSweep, ValidateAndPrune) {
  mm::test::SweepRequest request;
  request.hostCall = kValidate;
  request.text = validateText(kStore);
  mm::test::SweepChecks checks;
  // A failure: the handler's result, or the generic error the frame answers
  // when the request's writes could not be kept.
  checks.failed = [](const SweepReply& r) {
    return !r.returned || r.result != 0 || mm::xmlfailure::isGenericError(r.text, nullptr, nullptr);
  };
  sweep(request, checks);
}

TEST(DedupMaintenanceFaultSweep, PruningRequest) {
  mm::test::SweepRequest request;
  request.hostCall = kPruning;
  request.text = pruningText();
  mm::test::SweepChecks checks;
  checks.failed = [](const SweepReply& r) { return !r.returned || r.result == 0; };
  sweep(request, checks);
}

}  // namespace
