// The reads and few writes handlers of several areas share: storage
// policies, copies and the owner copy of a deduplication store (MMMiscDB),
// libraries by alias, master pools, spare groups, media, disks of scale-out
// nodes, reservations, single-instanced mount paths and delayed entity
// actions.  Each case shows which row a read picks, and what "nothing found"
// answers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/mmdb/MMDiskHWInfoDB.h"
#include "platform/mmdb/MMDrivePoolDB.h"
#include "platform/mmdb/MMEntityActionDB.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMMasterPoolDB.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/mmdb/MMMountPathDB.h"
#include "platform/mmdb/MMResourceDB.h"
#include "platform/mmdb/MMSpareGroupDB.h"
#include "platform/text/KvTime.h"
#include "support/TestDb.h"

namespace {

using mm::test::DbTest;

// Each test seeds rows through the fixture's db, builds one or more handlers on the shared debug
// object and checks both the return code and what the outputs hold afterwards. A one-row read
// answers 0 and fills the caller's record, or answers kNoData and leaves it alone. A list read
// answers 0 even when nothing matches, with a null list and a zero count, and its array goes back
// through the handler's DeleteList. Many outputs are preset to a value the expected answer cannot
// be, so a handler that forgets to write one is caught. Rows are often inserted out of id order to
// show that the order of the result comes from the query.
class SharedReadsTest : public DbTest {
 protected:
  // Adds a copy to a policy and, unless store is 0, links it to a store. The link lives in its own
  // table, so several copies can point at one store, as stores 100 and 200 below need.
  void copy(int id, int policy, int dedupeFlags, int store) {
    db.insert("archGroupCopy", {{"id", id}, {"archGroupId", policy}, {"name", "copy" + std::to_string(id)},
                                {"dedupeFlags", dedupeFlags}});
    if (store != 0) db.insert("archCopySIDBStore", {{"CopyId", id}, {"SIDBStoreId", store}});
  }
  MMDebug debug;
};

// The owner copy of a store is the one the owner query names: of a store
// shared by two policies, the copy flagged 0x10000000; of one policy, its
// lowest copy; no copy: "no row".
TEST_F(SharedReadsTest, CopyOfAStoreIsTheOneTheOwnerQueryNames) {
  db.insert("archGroup", {{"id", 1}, {"name", "Policy One"}});
  db.insert("archGroup", {{"id", 2}, {"name", "Policy Two"}});
  // Copy 11 has the lower id but no flag, so a plain "lowest copy" rule would answer 11 for store
  // 100; the expected 21 shows that the flag decides first.
  copy(11, 1, 0, 100);
  copy(21, 2, 0x10000000, 100);  // store 100: two policies, the flagged copy owns it
  // Copy 13 goes in before 12, so taking the first inserted row would give 13 and only ordering by
  // id gives 12.
  copy(13, 1, 0, 200);
  copy(12, 1, 0, 200);  // store 200: one policy, its lowest copy

  MMMiscDB misc(debug);
  struct Case {
    int store;
    int code;
    int copyId;
  };
  const Case cases[] = {{100, 0, 21}, {200, 0, 12}, {300, mm::db::kNoData, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    // Built anew for each case: for store 300 the expected id 0 is the one a new record starts
    // with, which a leftover 12 from store 200 would hide.
    ArchGroupCopy_t row;
    EXPECT_EQ(misc.getCopyInfoForStore(c.store, row), c.code);
    EXPECT_EQ(row.id, c.copyId);
  }
  ArchGroup_t policy;
  ASSERT_EQ(misc.getSPInfo(2, policy), 0);
  EXPECT_STREQ(policy.name, "Policy Two");
  ArchGroupCopy_t copyRow;
  ASSERT_EQ(misc.getSPCopyInfo(13, copyRow), 0);
  EXPECT_EQ(copyRow.archGroupId, 1);
  // The record still holds policy 2 from the read above; a miss must return kNoData without
  // clearing the name.
  EXPECT_EQ(misc.getSPInfo(3, policy), mm::db::kNoData);
  EXPECT_STREQ(policy.name, "Policy Two");
}

TEST_F(SharedReadsTest, PowerManagementSwitchAndApplicableHosts) {
  MMMiscDB misc(debug);
  // With no Registry row inserted yet the feature counts as off, the same answer as a stored "0".
  EXPECT_EQ(misc.isPowerManagementFeatureEnabled(), 0);
  db.insert("Registry", {{"Section", "MediaManager"}, {"Name", "bCloudPowerManagement"}, {"Value", "0"}});
  EXPECT_EQ(misc.isPowerManagementFeatureEnabled(), 0);
  db.exec("UPDATE Registry SET Value = '1'");
  EXPECT_EQ(misc.isPowerManagementFeatureEnabled(), 1);

  // The client must stand in the virtualClientId column. Client 6 appears in the same row, but
  // only as physicalClientId, so it is not applicable.
  db.insert("App_VMorPMAssociation", {{"virtualClientId", 5}, {"physicalClientId", 6}});
  EXPECT_TRUE(misc.isHostApplicableForPowerManagement(5));
  EXPECT_FALSE(misc.isHostApplicableForPowerManagement(6));
}

TEST_F(SharedReadsTest, OneRowReadsByIdAndLibraryByAliasOfAnyCase) {
  db.insert("MMLibrary", {{"LibraryId", 3}, {"AliasName", "Disk Lib"}});
  db.insert("MMLibrary", {{"LibraryId", 4}, {"AliasName", "Other"}});
  db.insert("MMMasterPool", {{"MasterPoolId", 8}, {"LibraryId", 3}, {"MasterPoolName", "pool"}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 9}, {"LibraryId", 3}, {"SpareGroupType", 2}});
  MMLibraryDB libraries(debug);
  MMLibrary_t library;
  // The stored alias is "Disk Lib"; the search text differs from it only in case.
  ASSERT_EQ(libraries.getInfoByAliasName("DISK lib", library), 0);
  EXPECT_EQ(library.LibraryId, 3);
  // Pasted into the SQL text, this alias would turn the condition into one that holds for each
  // library and a row would be found. The miss shows that the quotes are compared as part of the
  // value.
  EXPECT_EQ(libraries.getInfoByAliasName("Disk Lib' OR '1'='1", library), mm::db::kNoData);
  EXPECT_EQ(libraries.getInfoByAliasName(nullptr, library), mm::db::kNoData);
  // Two misses, one of them with a null alias, have passed since library 3 was read, and the
  // record still holds it.
  EXPECT_EQ(library.LibraryId, 3);

  MMMasterPoolDB pools(debug);
  MMMasterPool_t pool;
  ASSERT_EQ(pools.getInfo(8, pool), 0);
  EXPECT_EQ(pool.LibraryId, 3);
  EXPECT_EQ(pools.getInfo(80, pool), mm::db::kNoData);

  MMSpareGroupDB groups(debug);
  MMSpareGroup_t group;
  ASSERT_EQ(groups.getInfo(9, group), 0);
  EXPECT_EQ(group.SpareGroupType, 2);
  EXPECT_EQ(groups.getInfo(90, group), mm::db::kNoData);
}

// A one-row read fills the caller's row whole, whatever it held (a longer or
// shorter heap text, a NULL column over a text), and leaves it as it was
// when no row is read.
TEST_F(SharedReadsTest, OneRowReadReplacesTheWholeRowOrLeavesItAlone) {
  db.insert("MMLibrary", {{"LibraryId", 3}, {"AliasName", "Disk Lib"}, {"LibSvrConfig", "short"}});
  db.insert("MMLibrary", {{"LibraryId", 4}, {"AliasName", "Other"}});  // LibSvrConfig NULL
  db.insert("MMLibrary", {{"LibraryId", 5}, {"LibSvrConfig", std::string(300, 'c')}});
  // A heap text as a comparable value: its bytes, or "null".
  const auto heapText = [](const char* text) { return text ? "[" + std::string(text) + "]" : std::string("null"); };
  MMLibraryDB libraries(debug);
  MMLibrary_t library;
  // One record is reused through the changes that matter for a heap text: 300 characters to
  // "short", "short" to NULL, then NULL back to 300 characters.
  const int order[] = {5, 3, 4, 5};
  for (int id : order) {
    SCOPED_TRACE(id);
    ASSERT_EQ(libraries.getInfo(id, library), 0);
    // A record that never held another row is the reference, so whatever the reused one kept from
    // the previous id shows up as a difference.
    MMLibrary_t fresh;
    ASSERT_EQ(libraries.getInfo(id, fresh), 0);
    EXPECT_EQ(library.LibraryId, id);
    EXPECT_STREQ(library.AliasName, fresh.AliasName);
    EXPECT_EQ(heapText(library.LibSvrConfig), heapText(fresh.LibSvrConfig));
  }
  // Neither 77 nor "kept" is stored in a row, so finding them after the miss proves that the
  // record was neither reset nor read again.
  library.LibraryId = 77;
  std::strcpy(library.AliasName, "kept");
  EXPECT_EQ(libraries.getInfo(6, library), mm::db::kNoData);
  EXPECT_EQ(library.LibraryId, 77);
  EXPECT_STREQ(library.AliasName, "kept");

  db.insert("MMDrivePool", {{"DrivePoolId", 7}, {"DrivePoolName", "pool"}, {"Descript", "text"}});
  MMDrivePoolDB pools(debug);
  MMDrivePool_t pool;
  ASSERT_EQ(pools.getInfo(7, pool), 0);
  EXPECT_STREQ(pool.DrivePoolName, "pool");
  EXPECT_STREQ(pool.Descript, "text");
  EXPECT_EQ(pools.getInfo(70, pool), mm::db::kNoData);
  // The text read for pool 7 must still be there and readable after the miss on 70.
  EXPECT_STREQ(pool.Descript, "text");
}

TEST_F(SharedReadsTest, MediaOfALibraryAndByBarcode) {
  // Medium 12 is inserted before 11, yet library 3 must list 11 first. Barcode A00001 is given to
  // media of two libraries, since the barcode search is not limited to one library.
  db.insert("MMMedia", {{"MediaId", 12}, {"LibraryId", 3}, {"BarCode", "A00001"}, {"Descript", "twelve"}});
  db.insert("MMMedia", {{"MediaId", 11}, {"LibraryId", 3}, {"BarCode", "A00002"}});
  db.insert("MMMedia", {{"MediaId", 13}, {"LibraryId", 4}, {"BarCode", "A00001"}});
  MMMediaDB media(debug);
  auto ids = [](const MMMedia_t* list, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(list[i].MediaId);
    return out;
  };
  struct Case {
    const char* what;
    // Both arguments are references because the handler supplies the array and its length; the
    // caller then has to release it.
    std::function<int(MMMedia_t*&, int&)> read;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"library 3", [&](MMMedia_t*& l, int& n) { return media.getList(3, l, n); }, {11, 12}},
      {"library 5", [&](MMMedia_t*& l, int& n) { return media.getList(5, l, n); }, {}},
      {"barcode", [&](MMMedia_t*& l, int& n) { return media.getListByBarcode("A00001", l, n); }, {12, 13}},
      {"barcode of another case", [&](MMMedia_t*& l, int& n) { return media.getListByBarcode("a00001", l, n); },
       {12, 13}},
      {"quote", [&](MMMedia_t*& l, int& n) { return media.getListByBarcode("A0' OR '1'='1", l, n); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MMMedia_t* list = nullptr;
    int count = -1;
    ASSERT_EQ(c.read(list, count), 0);
    EXPECT_EQ(ids(list, count), c.ids);
    // The list pointer is null exactly when no medium matched. Callers therefore tell "nothing
    // found" by the null list or the count, not by the code, which is 0 here too.
    EXPECT_EQ(list == nullptr, c.ids.empty());
    // This also runs for the cases without media, so DeleteList has to accept a null list. It
    // takes the pointer by reference and leaves it null.
    MMMediaDB::DeleteList(list, __FILE__, __LINE__);
    EXPECT_EQ(list, nullptr);
  }
  MMMedia_t row;
  ASSERT_EQ(media.getInfo(12, row), 0);
  EXPECT_STREQ(row.Descript, "twelve");
  EXPECT_EQ(media.getInfo(14, row), mm::db::kNoData);
}

TEST_F(SharedReadsTest, DisksOfANodeAndOfADevice) {
  // Node 5 has disks on two devices and device 30 has disks on two nodes, so each list read must
  // filter by its own column. Path /disk/a exists on both nodes, which makes a path alone
  // ambiguous.
  db.insert("MMDiskHWInfo", {{"DiskId", 2}, {"HostId", 5}, {"DeviceId", 30}, {"DiskPath", "/disk/b"}, {"Text16", "x"}});
  db.insert("MMDiskHWInfo", {{"DiskId", 1}, {"HostId", 5}, {"DeviceId", 31}, {"DiskPath", "/disk/a"},
                             {"StateFlags", 1}, {"CountsAsDrive", 1}});
  db.insert("MMDiskHWInfo", {{"DiskId", 3}, {"HostId", 6}, {"DeviceId", 30}, {"DiskPath", "/disk/a"}});
  MMDiskHWInfoDB disks(debug);
  auto ids = [](const MMDiskHWInfo_t* list, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(list[i].DiskId);
    return out;
  };
  MMDiskHWInfo_t* list = nullptr;
  int count = 0;
  ASSERT_EQ(disks.getListByHostId(5, list, count), 0);
  EXPECT_EQ(ids(list, count), (std::vector<int>{1, 2}));
  // Entry 0 is disk 1, inserted second but listed first by id, so these are the values given to
  // that row.
  EXPECT_EQ(std::tuple(list[0].StateFlags, list[0].CountsAsDrive), std::tuple(1LL, 1));
  ASSERT_NE(list[1].Text16, nullptr);
  EXPECT_STREQ(list[1].Text16, "x");
  // The array has to be released before list is passed on, because the next read puts another
  // pointer into the same variable.
  MMDiskHWInfoDB::DeleteList(list, __FILE__, __LINE__);
  ASSERT_EQ(disks.getListByDeviceId(30, list, count), 0);
  EXPECT_EQ(ids(list, count), (std::vector<int>{2, 3}));
  MMDiskHWInfoDB::DeleteList(list);
  // Count still holds 2 from the device read, so the 0 expected below must be written by this
  // call.
  ASSERT_EQ(disks.getListByHostId(7, list, count), 0);
  EXPECT_EQ(std::tuple(list, count), std::tuple(static_cast<MMDiskHWInfo_t*>(nullptr), 0));

  MMDiskHWInfo_t disk;
  ASSERT_EQ(disks.getInfoByHostAndDiskPath(6, "/disk/a", disk), 0);
  EXPECT_EQ(disk.DiskId, 3);
  // Path /disk/b is on node 5 only: host and path must both match one row. A null path below is
  // answered as a miss too.
  EXPECT_EQ(disks.getInfoByHostAndDiskPath(6, "/disk/b", disk), mm::db::kNoData);
  EXPECT_EQ(disks.getInfoByHostAndDiskPath(6, nullptr, disk), mm::db::kNoData);
  EXPECT_EQ(disk.DiskId, 3);
}

// A library is reserved through a drive of one of its master pools or one of
// its mount paths; a reservation whose job was interrupted holds nothing.
TEST_F(SharedReadsTest, ReservationsOfALibraryAndOfAStore) {
  // Two routes lead to a library: drive 40 belongs to master pool 8, which belongs to library 3,
  // while mount path 50 names library 4 directly.
  db.insert("MMMasterPool", {{"MasterPoolId", 8}, {"LibraryId", 3}});
  db.insert("MMDrive", {{"DriveId", 40}, {"MasterPoolId", 8}});
  db.insert("MMMountPath", {{"MountPathId", 50}, {"LibraryId", 4}});
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, mm::db::SqlValue>> reservation;
    bool library3, library4, store7;
  };
  const Case cases[] = {
      {"nothing reserved", {}, false, false, false},
      {"a drive of library 3", {{"DriveId", 40}}, true, false, false},
      {"a mount path of library 4", {{"MountPathId", 50}}, false, true, false},
      {"interrupted drive reservation", {{"DriveId", 40}, {"HasJobInterrupted", 1}}, false, false, false},
      {"store 7", {{"SIDBStoreId", 7}}, false, false, true},
      {"interrupted store reservation", {{"SIDBStoreId", 7}, {"HasJobInterrupted", 1}}, false, false, false},
  };
  MMResourceDB resources(debug);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty table; a reservation left from the case before would keep its
    // library or store reserved.
    db.exec("DELETE FROM MMResource");
    if (!c.reservation.empty()) db.insert("MMResource", c.reservation);
    // Each answer starts as the opposite of the expected one, so "not reserved" must be written as
    // well and cannot pass by default.
    bool three = !c.library3, four = !c.library4, store = !c.store7;
    ASSERT_EQ(resources.isLibraryReserved(3, three), 0);
    ASSERT_EQ(resources.isLibraryReserved(4, four), 0);
    ASSERT_EQ(resources.isStoreReserved(7, store), 0);
    EXPECT_EQ(std::tuple(three, four, store), std::tuple(c.library3, c.library4, c.store7));
  }
}

TEST_F(SharedReadsTest, MountPathIsSingleInstancedByItsLibrarysMode) {
  // Both libraries have bit 0x1 and only library 3 also has 0x10000000, so it is the high bit that
  // makes mount path 50 single-instanced and 51 not.
  db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryAttribute", 0x10000001}});
  db.insert("MMLibrary", {{"LibraryId", 4}, {"LibraryAttribute", 0x1}});
  db.insert("MMMountPath", {{"MountPathId", 50}, {"LibraryId", 3}});
  db.insert("MMMountPath", {{"MountPathId", 51}, {"LibraryId", 4}});
  // Library 9 has no row. The mount path itself exists, so the read still answers 0, with false.
  db.insert("MMMountPath", {{"MountPathId", 52}, {"LibraryId", 9}});
  MMMountPathDB paths(debug);
  for (auto [path, expected] : {std::pair{50, true}, std::pair{51, false}, std::pair{52, false}}) {
    bool single = !expected;
    ASSERT_EQ(paths.isMountPathSingleInstanced(path, single), 0);
    EXPECT_EQ(single, expected) << path;
  }
  // Mount path 53 does not exist at all, unlike 52: the answer is kNoData and the caller's value
  // stays as it was.
  bool unchanged = true;
  EXPECT_EQ(paths.isMountPathSingleInstanced(53, unchanged), mm::db::kNoData);
  EXPECT_TRUE(unchanged);
}

// The delayed end of a media agent's maintenance: set, changed, cleared, each
// answering the record's texts before and after.
TEST_F(SharedReadsTest, DelayedActionSetUpdatedAndCleared) {
  char t1[kKvTimeTextSize];
  char t2[kKvTimeTextSize];
  // The expected texts come from the same KvTime the other checks rely on, so the test does not
  // fix a date format of its own.
  const std::string first = KvTime(1700000000, t1, 0);
  const std::string second = KvTime(1800000000, t2, 0);
  struct Step {
    int zone, time;
    std::vector<std::string> texts;  // time before, zone before, time after, zone after
  };
  // The steps work on one record in sequence, so the "before" texts of a step are the "after"
  // texts of the one above it. Zone and time both 0 mean clear.
  const Step steps[] = {
      {34, 1700000000, {"", "", first, "34"}},
      {35, 1800000000, {first, "34", second, "35"}},
      {0, 0, {second, "35", "", ""}},
      {0, 0, {"", "", "", ""}},  // clearing nothing is done
  };
  MMEntityActionDB actions(debug);
  // Same type and action but another entity: a write that forgot to filter by EntityId would
  // change or remove this row, which the last check would notice.
  db.insert("MMEntityAction", {{"EntityType", 10}, {"EntityId", 6}, {"Action", 16}, {"TimeZone", 1}, {"Time", 5}});
  for (const Step& s : steps) {
    // The preset makes an empty text a real answer: a handler that skipped an output would leave
    // "unset" in it.
    std::vector<std::string> texts(4, "unset");
    ASSERT_EQ(actions.setOrUpdateEnableTime(5, 10, 16, s.zone, s.time, texts[0], texts[1], texts[2], texts[3]), 0);
    EXPECT_EQ(texts, s.texts);
    int zone = -1, time = -1;
    const int code = actions.getEntityActionValues(5, 10, 16, zone, time);
    // Clearing removes the record instead of storing zeros, so the read finds nothing and leaves
    // both -1 values in place.
    if (s.zone == 0 && s.time == 0) {
      EXPECT_EQ(std::tuple(code, zone, time), std::tuple(mm::db::kNoData, -1, -1));
    } else {
      EXPECT_EQ(std::tuple(code, zone, time), std::tuple(0, s.zone, s.time));
    }
  }
  // The other media agent's record was never touched.
  EXPECT_EQ(db.count("MMEntityAction", "EntityId = 6 AND TimeZone = 1 AND Time = 5"), 1);
}

}  // namespace
