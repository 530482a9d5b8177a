// The store and partition add under the fault sweep: a store add with data
// interface pairs, a storage pool's store add with its dependent storage
// policy, and a partition add, each run once per statement, commit and
// platform-file write it makes, failing each in turn.
//
// A failed add is undone, not rolled back as one: its configuration commits
// before the media agents label their folders.  A failure that marks the
// store as not created runs the clean-up of the store it made and deletes
// the copy (or the whole policy when the copy is the policy's default) when
// the copy holds no store, before or after; one that does not (an
// access path not read back, the dependent policy not created) leaves the
// committed configuration in place; a partition add's failure removes its
// partitions.  So a failed run must answer a failure and hold no row that
// neither the database before it nor the served run had: nothing
// half-written.  A few failures only log by design and the add answers
// success: the system operating system not looked up, the entry's empty
// transaction not committed, the data interface pairs not stored; such a
// run holds the served rows, the pairs aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "DedupConfigFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::dedup;
using mm::test::Snapshot;

constexpr int kPoolPolicy = 80;
constexpr int kPoolCopy = 81;

bool failed(const mm::test::SweepReply& reply) {
  EVGui::ParallelDedupConfigResp answer;
  if (!reply.returned || reply.text.empty() || answer.unserialize(reply.text) != 0) return true;
  const VLMessageBase* error = answer.findObject(2);
  return error == nullptr || error->getInt(1) != 1;
}

bool has(const Snapshot& snapshot, const std::string& table, const std::string& row) {
  const auto it = snapshot.find(table);
  return it != snapshot.end() && std::find(it->second.begin(), it->second.end(), row) != it->second.end();
}

// The tables' counters (sqlite_sequence) are bookkeeping, not rows of the
// request.
bool counted(const std::string& table) { return table != "sqlite_sequence"; }

// Every main row of AFTER was there before the run or after the served one.
bool nothingHalfWritten(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  bool ok = true;
  for (const auto& [table, rows] : mm::test::mainRows(after)) {
    if (!counted(table)) continue;
    for (const std::string& row : rows) {
      const bool known = has(before, table, row) || has(served, table, row);
      EXPECT_TRUE(known) << table << " holds a row of neither run: " << row;
      ok = ok && known;
    }
  }
  return ok;
}

void survivors(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  nothingHalfWritten(before, served, after);
  mm::test::checkRecordsOfFailedRun(before, served, after);
}

// A failure the add only logs: success, and the served rows but the pairs.
bool absorbed(const mm::test::SweepReply& reply, const Snapshot& before, const Snapshot& served,
              const Snapshot& after) {
  if (failed(reply) || !nothingHalfWritten(before, served, after)) return false;
  for (const auto& [table, rows] : mm::test::mainRows(served)) {
    if (!counted(table) || table == "archPipeline") continue;
    for (const std::string& row : rows)
      if (!has(after, table, row)) return false;
  }
  return true;
}

using Survivors = void (*)(const Snapshot& before, const Snapshot& served, const Snapshot& after);

// Sweeps the request TEXT, as the administrator, over the fixture's rows
// and those ROWS adds, checking a failed run with CHECK.
mm::test::SweepCount sweepText(const std::string& text, Survivors check,
                               const std::function<void(mm::test::TestDb&)>& rows) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.typeCode = kTypeCode;
  sweepRequest.text = text;
  sweepRequest.userId = kAdmin;
  mm::test::SweepChecks checks;
  checks.failed = failed;
  checks.survivors = check;
  checks.absorbed = absorbed;
  const mm::test::SweepFixture fixture{{}, [rows](mm::test::TestDb& db) {
                                         addDedupRows(db);
                                         rows(db);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
  EXPECT_GT(count.commits, 0);
  return count;
}

// A store or partition add, with every media agent's tool answering.
mm::test::SweepCount sweep(const Request& request, const std::function<void(mm::test::TestDb&)>& extra = {}) {
  return sweepText(request.text(), survivors, [extra](mm::test::TestDb& db) {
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
// switched on with the engine running, and an index cache threshold.  Every
// write is in its one transaction: a failed run leaves the database as it
// was; the engine's request follows the commit and its failures are logged.
TEST(DedupConfigFaultSweep, StoreUpdate) {
  UpdateRequest r;
  r.name = "renamed";
  r.flags = 0x20002000;
  r.extended = 0xC;
  r.partitions.push_back({kMA21, 71, 51, 300, 200});
  sweepText(r.text(), survivors, [](mm::test::TestDb& db) {
    db.exec("UPDATE IdxSIDBStore SET FirstBackupTime = -1");
    db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
    db.exec("UPDATE APP_Client SET releaseId = 16 WHERE id = 21");
    db.insert("SimInstalledPackages", {{"ClientId", kMA21}, {"simPackageID", 51}, {"HighestSP", 14}});
    db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_ENABLE_DDB_GARBAGE_COLLECTION")}, {"value", 1}});
    for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
      mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
  });
}

// A failed move raises its information event (0x4100004c) by design; the
// other records follow the rule of every failed run.
void moveSurvivors(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  nothingHalfWritten(before, served, after);
  Snapshot withoutEvents = after;
  for (auto& [table, rows] : withoutEvents) {
    if (table.find("Events") == std::string::npos) continue;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const std::string& row) { return row.find("|1090519116|") != std::string::npos; }),
               rows.end());
  }
  mm::test::checkRecordsOfFailedRun(before, served, withoutEvents);
}

// An access path move to another media agent (configuration only): the
// path written at once, the two hosts in their own commit, the ICL update,
// then the store's copy flag cleared.  A failed step
// before the hosts commit leaves the partition where it was; one after it
// leaves the partition moved, as the served run does (the reply says which
// step failed); so no run holds a row of neither.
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
  sweepText(text, moveSurvivors, [](mm::test::TestDb& db) {
    // Empty credentials as a put-back writes them.
    db.exec("UPDATE IdxAccessPath SET Username = '', Password = ''");
    mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
  });
}

}  // namespace
