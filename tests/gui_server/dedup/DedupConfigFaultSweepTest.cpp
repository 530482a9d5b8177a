// The store and partition add under the fault sweep: a store add with data
// interface pairs, a storage pool's store add with its dependent storage
// policy, and a partition add, each run once per statement, commit and
// platform-file write it makes, failing each in turn, and once throwing
// from each outside call.
//
// Whole or nothing: a failed add leaves the database as it was before the
// request.  What it wrote and did not commit goes with the request; what
// the folder labels' calls committed (the store, or the partitions) and a
// partition add's maintenance, committed by the engines' stop, the frame
// puts back, with its records.  So a failed run must answer a failure and
// leave the rows and records of the run before it (the calls made stay
// recorded, and the put-backs' records); a run answered as a success must
// leave exactly the served run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "DedupConfigFixture.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::dedup;
using mm::test::Snapshot;

constexpr int kPoolPolicy = 80;
constexpr int kPoolCopy = 81;

// The request's failure: its own reply of failure, or the generic error the
// frame answers when its writes could not be kept.
bool failed(const mm::test::SweepReply& reply) {
  EVGui::ParallelDedupConfigResp answer;
  if (!reply.returned || reply.text.empty()) return true;
  if (mm::xmlfailure::isGenericError(reply.text, nullptr, nullptr)) return true;
  if (answer.unserialize(reply.text) != 0) return true;
  const VLMessageBase* error = answer.findObject(2);
  return error == nullptr || error->getInt(1) != 1;
}

// The tables' counters (sqlite_sequence) are bookkeeping, not rows of the
// request.
Snapshot withoutCounters(Snapshot snapshot) {
  snapshot.erase("sqlite_sequence");
  return snapshot;
}

// A failed add: the rows and records of the run before it, beside the
// records of the frame's put-backs of what its calls kept.
void asBefore(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  const Snapshot was = mm::test::mainRows(before);
  for (const auto& [table, rows] : mm::test::mainRows(after)) {
    const auto it = was.find(table);
    EXPECT_TRUE(it != was.end() && it->second == rows) << "a failed add changed " << table;
  }
  mm::test::checkRecordsOfFailedRun(before, served, mm::test::withoutPutBackRecords(after));
}

bool succeeded(const mm::test::SweepReply& reply, const Snapshot&, const Snapshot&, const Snapshot&) {
  return !failed(reply);
}

using Survivors = void (*)(const Snapshot& before, const Snapshot& served, const Snapshot& after);

using FailureRecord = std::function<bool(const std::string& table, const std::string& row)>;

// Sweeps the request TEXT, as the administrator, over the fixture's rows
// and those ROWS adds; a failed run is held to CHECK (null: the rule of
// every request, the rows and records of its last commit point), beyond
// which it may leave the records FAILURERECORD admits.
mm::test::SweepCount sweepText(const std::string& text, Survivors check,
                               const std::function<void(mm::test::TestDb&)>& rows,
                               const FailureRecord& failureRecord = {}) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.typeCode = kTypeCode;
  sweepRequest.text = text;
  sweepRequest.userId = kAdmin;
  mm::test::SweepChecks checks;
  checks.failed = failed;
  if (check) checks.survivors = check;
  checks.absorbed = succeeded;
  checks.normalize = withoutCounters;
  checks.throwFromCalls = true;
  checks.failureRecord = failureRecord;
  const mm::test::SweepFixture fixture{{}, [rows](mm::test::TestDb& db) {
                                         addDedupRows(db);
                                         rows(db);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
  EXPECT_GT(count.commits, 0);
  return count;
}

// A store or partition add, with every media agent's tool answering: its
// undo keeps what it takes back by a named commit point, so a failed run
// is held to the database before it.
mm::test::SweepCount sweep(const Request& request, const std::function<void(mm::test::TestDb&)>& extra = {}) {
  return sweepText(request.text(), asBefore, [extra](mm::test::TestDb& db) {
    answerTheTools();
    if (extra) extra(db);
  });
}

TEST(DedupConfigFaultSweep, StoreAddWithDataInterfacePairs) {
  Request r = storeAdd({"/ddb/a", "/ddb/a"});
  r.agents[0].dataInterface = "eth21";
  r.agents.push_back({kMA22, "ma22", {"/ddb/b"}, "", "eth22"});
  r.dataPaths.push_back({kMA23, ""});
  sweep(r);
}

TEST(DedupConfigFaultSweep, StoragePoolStoreWithItsDependentPolicy) {
  Request r = storeAdd();
  r.copyId = kPoolCopy;
  sweep(r, [](mm::test::TestDb& db) {
    db.insert("archGroup", {{"id", kPoolPolicy}, {"name", std::string("Pool1")}, {"defaultCopy", kPoolCopy},
                            {"flags", 0x100}});
    db.insert("archGroupCopy", {{"id", kPoolCopy}, {"archGroupId", kPoolPolicy}, {"copy", 1},
                                {"name", std::string("Pool copy")}});
  });
}

TEST(DedupConfigFaultSweep, PartitionAdd) { sweep(partitionAdd({"/ddb/p1", "/ddb/p2"})); }

// A store update that writes everything it may: the store before its first
// backup (partition flags mirrored), the garbage-collection bits, pruning
// switched on with the engine running, and an index cache threshold.  The
// engine's calls commit the update; one that fails answers the failure.
TEST(DedupConfigFaultSweep, StoreUpdate) {
  UpdateRequest r;
  r.name = "renamed";
  r.flags = 0x20002000;
  r.extended = 0xC;
  r.partitions.push_back({kMA21, 71, 51, 300, 200});
  sweepText(r.text(), nullptr, [](mm::test::TestDb& db) {
    db.exec("UPDATE IdxSIDBStore SET FirstBackupTime = -1");
    db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
    db.exec("UPDATE APP_Client SET releaseId = 16 WHERE id = 21");
    db.insert("SimInstalledPackages", {{"ClientId", kMA21}, {"simPackageID", 51}, {"HighestSP", 14}});
    db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_ENABLE_DDB_GARBAGE_COLLECTION")}, {"value", 1}});
    for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
      mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
  });
}

// An access path move to another media agent (configuration only): the
// path and the two hosts, the ICL update (whose call commits them), then
// the store's copy flag cleared.  A failed step before the call leaves the
// partition where it was; a failed ICL update leaves it to the frame, which
// puts it back with its record.  The information event of a failed move (0x4100004c) reports
// the failure and stays.
TEST(DedupConfigFaultSweep, AccessPathMoveToAnotherMediaAgent) {
  EVGui::ParallelDedupConfigReq r;
  r.setInt(2, 2);
  r.setInt(3, kDefaultCopy);
  r.setInt(5, 4);
  r.setInt(6, 2);
  r.object(8)->setInt(1, kStore);
  r.object(8)->setInt(10, 2);
  EVGui::SIDBMAInfo agent;
  agent.object(1)->setInt(1, kMA22);
  EVGui::SubStoreInfo partition;
  partition.setInt(1, 71);
  partition.object(2)->setInt(1, 61);
  partition.object(2)->setText(8, "/ddb/new");
  agent.list(6)->append(partition);
  r.object(9)->list(2)->append(agent);
  std::string text;
  ASSERT_EQ(r.serialize(text), 0);
  sweepText(text, nullptr, [](mm::test::TestDb& db) {
    // Empty credentials as a put-back writes them.
    db.exec("UPDATE IdxAccessPath SET Username = '', Password = ''");
    mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
  }, [](const std::string& table, const std::string& row) {
    return table == "platform.Events" && row.find("|1090519116|") != std::string::npos;
  });
}

}  // namespace
