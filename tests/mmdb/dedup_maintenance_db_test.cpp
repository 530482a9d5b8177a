// What the deduplication maintenance requests ask of the platform: engines
// marked for resynchronisation, reconstruction jobs that have not ended,
// corrupted partitions of a store or a copy, partition status and access
// path, and the on-demand pruning request handed to the media manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/mm/KVMMIdxSIDBStoreInfo.h"
#include "platform/mm/KVMMmountPath.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"

namespace {

using mm::test::DbTest;

// Checks the queries and updates behind deduplication maintenance on rows each test inserts itself
// through store(), partition() and job(). The helpers tie the tables together by id: a partition
// names its store, a store may belong to a copy, and a job names a store in its options. The tests
// then ask the platform classes and compare either their answers or the rows left in the tables.
// The last test differs, as it sends a request to a service whose answers are set by the test.
class DedupMaintenanceDbTest : public DbTest {
 protected:
  void store(int id, int copy, int version = 11, int sealedTime = 0) {
    db.insert("IdxSIDBStore", {{"SIDBStoreId", id}, {"DomionId", 2}, {"Version", version}, {"SealedTime", sealedTime}});
    // With copy 0 the store belongs to no copy, which suits the tests that ask by store alone.
    if (copy != 0) db.insert("archCopySIDBStore", {{"CopyId", copy}, {"SIDBStoreId", id}, {"DomionId", 2}});
  }
  void partition(int id, int store, int status, int flags) {
    // All partitions name access path 7, but its row exists only where a test inserts it, as the
    // access path test does.
    db.insert("IdxSIDBSubStore", {{"SubStoreId", id}, {"SIDBStoreId", store}, {"domionId", 2}, {"Status", status},
                                  {"flags", flags}, {"IdxAccessPathId", 7}});
  }
  // A job of TYPE in STATE naming STORE in its options.
  void job(int jobId, int type, int state, int storeId) {
    // A job is spread over two tables sharing the jobId: type and state here, the store as an
    // option value in the next row. A lookup by store has to join them.
    db.insert("JMJobInfo", {{"jobId", jobId}, {"domionId", 2}, {"opType", type}, {"state", state}});
    db.insert("TM_JobOptions", {{"jobId", jobId}, {"optionId", 1777365717}, {"value", storeId}});
  }
  MMDebug debug;
};

TEST_F(DedupMaintenanceDbTest, ActiveEnginesAreMarkedForResynchronisationOnce) {
  store(1, 0);
  store(2, 0, 2);              // of a media agent older than version 10
  store(3, 0, 11, 1700000000);  // sealed
  store(4, 0);
  // Store 4 already has a state row and store 1 has none, so marking must work in both situations
  // without losing reason 9.
  db.insert("IdxSIDBStoreState", {{"SIDBStoreId", 4}, {"UnderMaintenance", 1}, {"MaintenanceReason", 9}});
  IDXSIDBStoreDB stores(debug);
  int count = -1;
  ASSERT_EQ(stores.MarkStoresForResync(&count), 0);
  // Stores 1 and 4. Store 2 drops out for its version and store 3 because it is sealed.
  EXPECT_EQ(count, 2);
  for (const auto& [id, marked] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, false}, {4, true}}) {
    // Starts as the opposite of the expected answer, so a call that succeeds without writing its
    // output fails the check.
    bool inProgress = !marked;
    ASSERT_EQ(stores.IsResyncInProgress(id, inProgress), 0);
    EXPECT_EQ(inProgress, marked) << "store " << id;
  }
  EXPECT_EQ(db.count("IdxSIDBStoreState", "SIDBStoreId = 4 AND UnderMaintenance = 1 AND MaintenanceReason = 9"), 1)
      << "the maintenance state is kept";
  ASSERT_EQ(stores.MarkStoresForResync(&count), 0);
  EXPECT_EQ(count, 0) << "marked engines are not counted again";
}

TEST_F(DedupMaintenanceDbTest, AReconstructionRunsUntilItsJobEnds) {
  store(5, 0);
  struct Case {
    const char* name;
    int type;
    int state;
    int store;
    bool running;
  };
  // States 0 and 1 count as running, 5 and 2 as ended. The last two cases vary the job type and
  // the store one at a time, to show that both take part in the match.
  const Case cases[] = {
      {"a reconstruction job waiting", 80, 0, 5, true},
      {"a reconstruction job running", 80, 1, 5, true},
      {"a reconstruction job completed", 80, 5, 5, false},
      {"a reconstruction job killed", 80, 2, 5, false},
      {"another job type", 81, 1, 5, false},
      {"a reconstruction of another store", 80, 1, 6, false},
  };
  MMMiscDB misc(debug);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses job id 9, so the rows of the case before have to go first.
    db.exec("DELETE FROM JMJobInfo");
    db.exec("DELETE FROM TM_JobOptions");
    job(9, c.type, c.state, c.store);
    bool running = !c.running;
    ASSERT_EQ(misc.isReconstructionRunningForStore(5, running), 0);
    EXPECT_EQ(running, c.running);
    running = !c.running;
    // No partition 51 was inserted and the job names just the store, yet the answer has to equal
    // the one for the whole store.
    ASSERT_EQ(misc.isReconstructionRunningForStoreAndSubStore(5, 51, running), 0);
    EXPECT_EQ(running, c.running);
  }
}

TEST_F(DedupMaintenanceDbTest, CorruptedPartitionsOfAStoreOrOfTheStoresOfACopy) {
  store(10, 21);
  store(11, 21);
  store(12, 21, 11, 1700000000);  // sealed: not the copy's any more
  // Partition 103 counts as corrupted by its flag 0x400000 with status 0, partition 101 by status
  // 1 with no flags. Inserting 103 first makes the order of the result worth checking.
  partition(103, 10, 0, 0x400000);
  partition(101, 10, 1, 0);
  partition(102, 10, 0, 0x1000);  // healthy
  partition(111, 11, 1, 0);
  partition(121, 12, 1, 0);
  KVMMIdxSIDBStoreInfo info(1);
  std::vector<MMIdxSIDBSubStoreInfo> list;
  int error = -1;
  ASSERT_EQ(info.getCorruptedSubStoreListForSIDBStore(10, list, error), 0);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].SubStoreId, 101);
  EXPECT_EQ(list[1].SubStoreId, 103);
  // The list still holds the two entries of the call before; the exact comparison below shows that
  // they are replaced, not added to. Partition 121 is left out because its store is sealed.
  ASSERT_EQ(info.getCorruptedSubStoreListForCopy(21, list, error), 0);
  std::vector<std::pair<int, int>> got;
  for (const auto& p : list) got.emplace_back(p.SIDBStoreId, p.SubStoreId);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{10, 101}, {10, 103}, {11, 111}}));

  // A waiting reconstruction on store 11 is enough to refuse the list for the whole copy, although
  // store 10 of that copy has no such job. The call returns -1 and gives the reason in error.
  job(3, 80, 0, 11);
  EXPECT_EQ(info.getCorruptedSubStoreListForCopy(21, list, error), -1);
  EXPECT_EQ(error, KVMMIdxSIDBStoreInfo::kErrReconstructionPending);
  error = 0;
  ASSERT_EQ(info.getCorruptedSubStoreListForSIDBStore(10, list, error), 0) << "only the store asked about counts";
}

TEST_F(DedupMaintenanceDbTest, PartitionStatusFlagsAndAccessPath) {
  store(30, 0);
  partition(301, 30, 0, 0x400001);
  partition(302, 30, 0, 0);
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 7}, {"Path", "/ddb/p7"}});
  IDXSIDBSubStoreDB partitions(debug);
  // The value replaces the flags: 0x400001 becomes 1. Adding it to the flags would leave 0x400001,
  // since that bit is already set.
  ASSERT_EQ(partitions.setFlagsForSIDBSubStore(30, 301, 1), 0);
  EXPECT_EQ(db.count("IdxSIDBSubStore", "SubStoreId = 301 AND flags = 1"), 1);
  EXPECT_EQ(partitions.setFlagsForSIDBSubStore(30, 399, 1), mm::db::kNoData);
  ASSERT_EQ(partitions.updateSubStoreStatus(1, {301, 302}), 0);
  // Both listed partitions change in one call, whatever their flags are.
  EXPECT_EQ(db.count("IdxSIDBSubStore", "Status = 1"), 2);
  EXPECT_EQ(partitions.updateSubStoreStatus(0, {399}), mm::db::kNoData);
  std::string path;
  ASSERT_EQ(partitions.getAccessPathForSubStore(301, path), 0);
  EXPECT_EQ(path, "/ddb/p7");
  // The partition still names path 7, but the row is gone. The lookup reports no data and must
  // leave the caller's text alone.
  db.exec("DELETE FROM IdxAccessPath");
  path = "kept";
  EXPECT_EQ(partitions.getAccessPathForSubStore(301, path), mm::db::kNoData);
  EXPECT_EQ(path, "kept");
}

TEST_F(DedupMaintenanceDbTest, ThePruningRequestGoesToTheMediaManager) {
  MediaManager::InitiatePruningReq request;
  MediaManager::InitiatePruningReq* sent = &request;
  KVMMmountPath mountPath(1);
  int error = 0;
  // Before an answer is set, the call itself fails with -1 and error stays 0.
  EXPECT_EQ(mountPath.sendInitiatePruningReq(sent, error), -1) << "nothing answers";
  EXPECT_EQ(error, 0);
  mm::test::answer(mm::effects::Family::RemoteService, "InitiatePruningReq", "MediaManager", 7);
  // Two results are kept apart: the return value says that the request was answered, and error
  // carries the service's own code, here 7.
  EXPECT_EQ(mountPath.sendInitiatePruningReq(sent, error), 0);
  EXPECT_EQ(error, 7);
  mm::test::answer(mm::effects::Family::RemoteService, "InitiatePruningReq", "MediaManager", 0);
  EXPECT_EQ(mountPath.sendInitiatePruningReq(sent, error), 0);
  // Goes from 7 back to 0, so error is written on an answer of 0 as well and no old code lingers.
  EXPECT_EQ(error, 0);
  // The request that got no answer is recorded too, which makes three.
  EXPECT_EQ(mm::test::callTexts(db).size(), 3u);
}

}  // namespace
