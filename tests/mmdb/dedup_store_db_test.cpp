// Deduplication stores and their partitions through IDXSIDBStoreDB and
// IDXSIDBSubStoreDB: which store a copy writes to, the maintenance state and
// the records of what changed, move jobs, that each update mask bit writes
// its own columns only, and which partitions count as offline.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "support/TestDb.h"

namespace {

using mm::test::DbTest;

// Tests the store and partition classes on rows that store() and partition() insert with fixed,
// recognisable values. Tests call IDXSIDBStoreDB or IDXSIDBSubStoreDB, then read back through the
// same class or directly through db, and often look at a neighbouring row to show that it didn't
// change. Output variables mostly start at a wrong value, so a call that reports success without
// writing them is caught.
class DedupStoreDbTest : public DbTest {
 protected:
  void store(int id, int copy, int sealedTime = 0) {
    db.insert("IdxSIDBStore", {{"SIDBStoreId", id}, {"SIDBStoreName", "store " + std::to_string(id)},
                               {"DomionId", 2}, {"SealedTime", sealedTime}, {"flags", 0x10}});
    if (copy != 0) db.insert("archCopySIDBStore", {{"CopyId", copy}, {"SIDBStoreId", id}, {"DomionId", 2}});
  }
  void partition(int id, int store, int client, int cache, int path) {
    // Recon level 4, time stamp 5 and extended flags 6 differ from one another, so a write that
    // lands in the wrong column shows up in the mask test.
    db.insert("IdxSIDBSubStore", {{"SubStoreId", id}, {"SIDBStoreId", store}, {"domionId", 2}, {"ClientId", client},
                                  {"IdxCacheId", cache}, {"IdxAccessPathId", path}, {"flags", 1}, {"ReconLevel", 4},
                                  {"MemDbTimeStamp", 5}, {"ExtendedFlags", 6}});
  }
  MMDebug debug;
};

TEST_F(DedupStoreDbTest, TheStoreACopyWritesToIsItsNewestUnsealedOne) {
  // For copy 11 the highest id is 103, but it is sealed, so 102 is the answer. Copy 13 has just a
  // sealed store and copy 14 has none; both give no data.
  store(101, 11);
  store(102, 11);
  store(103, 11, 1700000000);  // sealed
  store(104, 12);
  store(105, 13, 1700000000);
  IDXSIDBStoreDB stores(debug);
  struct Case {
    int copy, code, store;
  };
  for (const Case& c : {Case{11, 0, 102}, Case{12, 0, 104}, Case{13, mm::db::kNoData, 0}, Case{14, mm::db::kNoData, 0}}) {
    // New in every round, so the expected id 0 for copies 13 and 14 is the constructed value and
    // not a leftover of the round before.
    IdxSIDBStore_t row;
    EXPECT_EQ(stores.getActiveSIDBStoreInfoForCopy(c.copy, row), c.code) << c.copy;
    EXPECT_EQ(row.SIDBStoreId, c.store) << c.copy;
  }
}

TEST_F(DedupStoreDbTest, FlagsAndWholeRowWrites) {
  store(101, 11);
  store(102, 11);
  IDXSIDBStoreDB stores(debug);
  ASSERT_EQ(stores.setFlagsForSIDBStore(101, 0x210), 0);
  IdxSIDBStore_t row;
  // The row is loaded before it is changed, because the update writes the row as a whole; this is
  // how the name "store 101" survives.
  ASSERT_EQ(stores.getInfo(101, row), 0);
  EXPECT_EQ(row.flags, 0x210);
  row.Status = 1;
  // Bit 40 doesn't fit in 32 bits, so the value comes back only if the column, the binding and the
  // field all keep 64 bits.
  row.ExtendedFlags = 1LL << 40;
  // The quote and the dashes would end a text and start a comment in SQL. Getting them back
  // unchanged shows that the alias is handled as a value.
  std::snprintf(row.SIDBStoreAliasName, sizeof row.SIDBStoreAliasName, "%s", "renamed' --");
  ASSERT_EQ(stores.updateSIDBStoreRow(row), 0);
  IdxSIDBStore_t back;
  ASSERT_EQ(stores.getInfo(101, back), 0);
  EXPECT_EQ(std::tuple(back.flags, back.Status, back.ExtendedFlags, std::string(back.SIDBStoreAliasName),
                       std::string(back.SIDBStoreName)),
            std::tuple(0x210, 1, 1LL << 40, std::string("renamed' --"), std::string("store 101")));
  IdxSIDBStore_t other;
  ASSERT_EQ(stores.getInfo(102, other), 0);
  // Store 102 keeps the 0x10 and status 0 it was inserted with, so both writes kept to store 101.
  EXPECT_EQ(std::tuple(other.flags, other.Status), std::tuple(0x10, 0));

  // The same filled row under an id that doesn't exist: the update reports no data.
  row.SIDBStoreId = 109;
  EXPECT_EQ(stores.updateSIDBStoreRow(row), mm::db::kNoData);
  EXPECT_EQ(stores.setFlagsForSIDBStore(109, 1), mm::db::kNoData);
}

// Maintenance on, validate-and-prune reason 9, off: each change reported
// once, a repeat changes nothing and reports nothing.
TEST_F(DedupStoreDbTest, MaintenanceStateAndTheStoresItChanged) {
  store(101, 11);
  IDXSIDBStoreDB stores(debug);
  struct Step {
    bool on, byReason;
    int reason;
    bool under;
    int keptReason;
    size_t reported;
  };
  // The steps run on one store and build on each other, so their order matters. In the third, on
  // is false but byReason is true: the reason becomes 9 and the store stays under maintenance. In
  // the fifth both are false, which ends maintenance and resets the reason to 0.
  const Step steps[] = {
      {true, false, 0, true, 0, 1},   // into maintenance
      {true, false, 0, true, 0, 0},   // already there
      {false, true, 9, true, 9, 1},   // validate and prune at the next resynchronisation
      {false, true, 9, true, 9, 0},
      {false, false, 0, false, 0, 1},  // out of maintenance
      {false, false, 0, false, 0, 0},
  };
  for (const Step& s : steps) {
    // A new list for each step, so its size counts the changes of that step alone.
    std::vector<MMDDBSetMaintenanceStatus_t> changed;
    ASSERT_EQ(stores.SetMaintenanceStatus(101, s.on, s.byReason, s.reason, nullptr, &changed), 0);
    ASSERT_EQ(changed.size(), s.reported);
    // A repeated step reports nothing, and reading the first entry would then be out of bounds.
    if (s.reported == 1) {
      EXPECT_EQ(std::tuple(changed[0].SIDBStoreId, changed[0].UnderMaintenance, changed[0].MaintenanceReason),
                std::tuple(101, s.under ? 1 : 0, s.keptReason));
    }
    bool under = !s.under;
    int reason = -1;
    // The text has to be written either way: not empty while the store is under maintenance, empty
    // once it is out.
    std::string text = "unset";
    ASSERT_EQ(stores.GetMaintenanceStatus(101, under, reason, text), 0);
    EXPECT_EQ(std::tuple(under, reason, text.empty()), std::tuple(s.under, s.keptReason, !s.under));
  }
  bool under = false;
  int reason = 0;
  std::string text;
  EXPECT_EQ(stores.GetMaintenanceStatus(109, under, reason, text), mm::db::kNoData);
  EXPECT_EQ(stores.SetMaintenanceStatus(109, true, false, 0), mm::db::kNoData);
  // Setting maintenance on an unknown store must not leave a state row behind for it.
  EXPECT_EQ(db.count("IdxSIDBStoreState", "SIDBStoreId = 109"), 0);
}

TEST_F(DedupStoreDbTest, AMoveJobRunsWhileItsStreamRowSaysSo) {
  store(101, 11);
  store(102, 11);
  store(201, 21);
  // Status 0 counts as a running move and 3 below does not. Store 102 gets no row at all, which
  // also means not running.
  db.insert("MMSIDBSubStoreToTransferStream", {{"SubStoreId", 1}, {"SIDBStoreID", 101}, {"ddbJobStatus", 0}});
  db.insert("MMSIDBSubStoreToTransferStream", {{"SubStoreId", 2}, {"SIDBStoreID", 201}, {"ddbJobStatus", 3}});
  IDXSIDBStoreDB stores(debug);
  for (auto [store, running] : {std::pair{101, true}, std::pair{102, false}, std::pair{201, false}}) {
    bool answer = !running;
    ASSERT_EQ(stores.isDDBMoveJobRunningOnStore(store, answer), 0);
    EXPECT_EQ(answer, running) << store;
  }
  // Copy 11 is running because of store 101 alone, though its store 102 is idle. Copy 21 has a
  // single store whose move has status 3, and copy 31 has no store.
  for (auto [copy, running] : {std::pair{11, true}, std::pair{21, false}, std::pair{31, false}}) {
    bool answer = !running;
    ASSERT_EQ(stores.isDDBMoveJobRunningOnCopy(copy, answer), 0);
    EXPECT_EQ(answer, running) << copy;
  }
}

// Each mask bit writes its columns of that one partition only; a bit that
// names no column is refused and writes nothing.
TEST_F(DedupStoreDbTest, EachUpdateMaskBitWritesItsColumnsOnly) {
  using Columns = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;
  // Path comes before cache here, while partition() takes the cache first: partition(1001, 101, 7,
  // 9, 8) is stored as client 7, cache 9, path 8 and so reads back as 7, 8, 9.
  const Columns stored{7, 8, 9, 1, 4, 5, 6};  // client, path, cache, flags, recon level, time stamp, extended
  struct Case {
    int mask;
    int code;
    Columns after;
  };
  // Bit 0x2000 covers two columns, recon level and time stamp, so 4 and 5 both become 0. Bits can
  // be combined, as 0x8 with 0x400 shows, but one unknown bit refuses the whole call: with 0x8 |
  // 0x1 the client stays 7. An empty mask is refused as well.
  const Case cases[] = {
      {0x8, 0, {70, 8, 9, 1, 4, 5, 6}},
      {0x10, 0, {7, 80, 9, 1, 4, 5, 6}},
      {0x20, 0, {7, 8, 90, 1, 4, 5, 6}},
      {0x400, 0, {7, 8, 9, 10, 4, 5, 6}},
      {0x2000, 0, {7, 8, 9, 1, 0, 0, 6}},
      {0x2000000, 0, {7, 8, 9, 1, 4, 5, 1LL << 33}},
      {0x8 | 0x400, 0, {70, 8, 9, 10, 4, 5, 6}},
      {0x4, mm::db::kErrRefused, stored},
      {0x8 | 0x1, mm::db::kErrRefused, stored},
      {0, mm::db::kErrRefused, stored},
  };
  IDXSIDBSubStoreDB partitions(debug);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    // Both partitions are inserted afresh, since the case before may have changed one of them.
    db.exec("DELETE FROM IdxSIDBSubStore");
    partition(1001, 101, 7, 9, 8);
    partition(1002, 101, 7, 9, 8);
    IdxSIDBSubStore_t row;
    ASSERT_EQ(partitions.getInfo(101, 1001, 2, row), 0);
    // All seven columns get new values whatever the mask is, so a column written without its bit
    // shows in the comparison.
    row.ClientId = 70;
    row.IdxAccessPathId = 80;
    row.IdxCacheId = 90;
    row.flags = 10;
    row.ReconLevel = 0;
    row.MemDbTimeStamp = 0;
    row.ExtendedFlags = 1LL << 33;
    EXPECT_EQ(partitions.updateSIDBSubStore(row, c.mask), c.code);
    // Takes the first row without a check, so the partition must exist; the two inserts at the top
    // of the round see to that.
    const auto read = [&](int id) {
      const auto r = db.rows("SELECT ClientId, IdxAccessPathId, IdxCacheId, flags, ReconLevel, MemDbTimeStamp,"
                             " ExtendedFlags FROM IdxSIDBSubStore WHERE SubStoreId = ?1",
                             {int64_t{id}})[0];
      return Columns{mm::db::asInt(r[0]), mm::db::asInt(r[1]), mm::db::asInt(r[2]), mm::db::asInt(r[3]),
                     mm::db::asInt(r[4]), mm::db::asInt(r[5]), mm::db::asInt(r[6])};
    };
    EXPECT_EQ(read(1001), c.after);
    // Partition 1002 has the same store and the same values as 1001, so an update that matched on
    // less than the partition id would change it too.
    EXPECT_EQ(read(1002), stored);
  }
  IdxSIDBSubStore_t missing;
  missing.SIDBStoreId = 101;
  missing.SubStoreId = 1009;
  // The mask 0x8 is a valid one, so the result comes from the absent row and not from a refused
  // mask.
  EXPECT_EQ(partitions.updateSIDBSubStore(missing, 0x8), mm::db::kNoData);
}

TEST_F(DedupStoreDbTest, PartitionListsAndTheOfflineCount) {
  store(101, 11);
  store(102, 11);
  db.insert("APP_Client", {{"id", 7}, {"name", "ma7"}});
  db.insert("APP_Client", {{"id", 9}, {"name", "ma9"}});
  db.insert("MMHost", {{"ClientId", 7}, {"MMHostEnabled", 1}, {"MMHostSoftState", 1}});
  db.insert("MMHost", {{"ClientId", 9}, {"MMHostEnabled", 1}, {"MMHostSoftState", 0}});  // offline
  db.insert("IdxCache", {{"IdxCacheId", 1}, {"IdxCacheType", 2}});
  db.insert("IdxCache", {{"IdxCacheId", 2}, {"IdxCacheType", 2}, {"IsDisabled", 1}});
  // Each of the paths 2, 3 and 4 has exactly one fault: disabled itself, on the disabled cache 2,
  // or on client 9 with its host offline. Path 1 has none, so each condition is tested by itself.
  for (auto [path, cache, client, enabled] :
       {std::tuple{1, 1, 7, 1}, std::tuple{2, 1, 7, 0}, std::tuple{3, 2, 7, 1}, std::tuple{4, 1, 9, 1}}) {
    db.insert("IdxAccessPath", {{"IdxAccessPathId", path}, {"IdxCacheId", cache}, {"ClientId", client},
                                {"Enabled", enabled}, {"SoftState", 1}});
  }
  partition(1003, 101, 7, 1, 1);  // online
  partition(1001, 101, 7, 1, 2);  // its access path disabled
  partition(1002, 101, 7, 2, 3);  // its cache disabled
  partition(1004, 101, 9, 1, 4);  // its host offline
  partition(2001, 102, 7, 1, 1);

  IDXSIDBSubStoreDB partitions(debug);
  IdxSIDBSubStore_t* list = nullptr;
  int count = 0;
  // The 2 matches the domionId that partition() writes. The partitions come back by id although
  // 1003 was inserted first, and 2001 of store 102 is not among them.
  ASSERT_EQ(partitions.getListBySIDBStoreId(101, 2, list, count), 0);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(list[i].SubStoreId);
  EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1003, 1004}));
  IDXSIDBSubStoreDB::DeleteList(list);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(partitions.getListBySIDBStoreId(103, 2, list, count), 0);
  // A store without partitions gives success with a null list and a count of 0, replacing the 4
  // from the read before.
  EXPECT_EQ(std::tuple(list, count), std::tuple(static_cast<IdxSIDBSubStore_t*>(nullptr), 0));

  // Of the four partitions of store 101 only 1003 is online, which leaves 3. Store 102 has one
  // partition on the working path 1, and store 103 has none, so both give 0.
  for (auto [storeId, offline] : {std::pair{101, 3}, std::pair{102, 0}, std::pair{103, 0}}) {
    int answer = -1;
    ASSERT_EQ(partitions.getOfflineSubStoreCount(storeId, answer), 0);
    EXPECT_EQ(answer, offline) << storeId;
  }
  IdxSIDBSubStore_t row;
  EXPECT_EQ(partitions.getInfo(101, 2001, 2, row), mm::db::kNoData);  // another store's partition
  // The row keeps its constructed id of 0: nothing of partition 2001 is handed out under the wrong
  // store.
  EXPECT_EQ(row.SubStoreId, 0);
}

}  // namespace
