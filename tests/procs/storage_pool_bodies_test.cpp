// The SQLite and native bodies of the storage pool procedures, run through
// their bindings: the pools a user may see by name, filter and library, a
// pool's row, its space, the nodes and active device of a scale-out pool,
// the pool type of a library, a pool's plans and media agents, a copy's
// distributed storage, a copy's details read through the XML wrapper, the
// global storage pools with their libraries and device paths, and what the
// scale-out node views read: candidate media agents, a node's hardware
// document and a host's performance samples.  One small configuration: a deduplicating disk
// pool, a scale-out pool with three nodes, a tape pool, a pool without
// storage and a storage policy that is no pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Db/Proc/AppGetMMPerformanceHistory.h"
#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/MMGetDistributedStorageForCopy.h"
#include "Db/Proc/MMGetGSPStoragePools.h"
#include "Db/Proc/MMGetLibListForStoragePool.h"
#include "Db/Proc/MMGetLibraryStoragePoolType.h"
#include "Db/Proc/MMGetMAListForStoragePool.h"
#include "Db/Proc/MMGetMediaAgentsForScaleoutConfiguration.h"
#include "Db/Proc/MMGetOneDeviceInfoForStoragePool.h"
#include "Db/Proc/MMGetPlansForStoragePool.h"
#include "Db/Proc/MMGetStoragePolicyCopyDetails.h"
#include "Db/Proc/MMGetStoragePoolDetails.h"
#include "Db/Proc/MMGetStoragePoolSpaceInfo.h"
#include "Db/Proc/MMGetStoragePools.h"
#include "Db/Proc/MMS2GetActiveDeviceIDForSDSStoragePool.h"
#include "Db/Proc/MMS2getLibList.h"
#include "Db/Proc/MMScaleOutUpdateHwInformationForNode.h"
#include "Db/SprocWrapper.h"
#include "platform/db/Database.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;
using Rows = std::vector<std::string>;

// The tables hold space in MB and the space procedure answers in bytes, so expected values are
// written as MB times this. 1500 MB is 1,572,864,000 bytes.
constexpr long long kMiB = 1048576;

// Libraries: 1 disk (sub-type 2) of the disk pool and of the policy that is
// no pool, 2 disk of the scale-out pool, 3 tape of the tape pool, 4 disk in
// no pool.
constexpr int kDiskPool = 10;   // copy 110, store 50, library 1
constexpr int kScalePool = 20;  // copy 120, scale-out pool 7 ("ScaleGroup"), library 2
constexpr int kTapePool = 30;   // copy 130, library 3
constexpr int kBarePool = 40;   // copy 140, no library
constexpr int kNoPool = 50;     // a storage policy without bit 0x100, library 1

// Builds the one configuration that the tests read, then offers small insert helpers. Expected
// rows further down are worked out from the ids here, so a changed or added row in SetUp can alter
// the results of many tests.
class StoragePoolBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    for (int id : {100, 200, 300, 400, 500}) {
      db.insert("APP_Client", {{"id", id}, {"name", "ma" + std::to_string(id)},
                               {"net_hostname", "host" + std::to_string(id)}});
    }
    // Clients 200 and 400 alone get a host row here. The other media agents have no reason or
    // attribute to report, and the expected rows show 0 for them.
    db.insert("MMHost", {{"ClientId", 200}, {"OfflineReason", 33}, {"Attribute", 16}});
    db.insert("MMHost", {{"ClientId", 400}, {"OfflineReason", 44}, {"Attribute", 16}});
    // Status reason 5 comes back as the library's offline reason in the pool rows, and sub-type 2
    // is what the sub-type filter finds.
    db.insert("MMLibrary", {{"LibraryId", 1}, {"LibraryName", "diskA"}, {"AliasName", "Disk A"},
                            {"LibraryTypeId", 3}, {"LibrarySubType", 2}, {"LibraryStatusReason", 5}});
    db.insert("MMLibrary", {{"LibraryId", 2}, {"LibraryName", "scale"}, {"AliasName", "Scale B"},
                            {"LibraryTypeId", 3}});
    db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryName", "tape"}, {"AliasName", "Tape C"},
                            {"LibraryTypeId", 1}});
    db.insert("MMLibrary", {{"LibraryId", 4}, {"LibraryName", "spare"}, {"AliasName", "Spare D"},
                            {"LibraryTypeId", 3}});
    // The flags decide what is a pool: 256 is bit 0x100. The bare pool has 256 | 1 and still
    // counts as one, while the last policy has just 1 and must stay out of the pool lists.
    addPolicy(kDiskPool, "Disk Pool", 256, 110, 50);
    addPolicy(kScalePool, "Scale Pool", 256, 120, 0);
    addPolicy(kTapePool, "Tape Pool", 256, 130, 0);
    addPolicy(kBarePool, "Bare Pool", 256 | 1, 140, 0);
    addPolicy(kNoPool, "Not A Pool", 1, 150, 0);
    // Copies 110 and 150 share master pool 21, so library 1 is reached from a pool and from a
    // policy that is no pool. The scale-out pool gets no data path; its library comes from the
    // MMSDSStoragePool row below.
    addDataPath(110, 21, 1, 100);
    addDataPath(130, 23, 3, 0);
    addDataPath(150, 21, 1, 0);
    // GDSPId ties the scale-out group to policy 20. The group has its own name, "ScaleGroup",
    // which the node details are asked by, while the pool lists go by the policy name "Scale
    // Pool".
    db.insert("MMSDSStoragePool", {{"StoragePoolId", 7}, {"StoragePoolName", "ScaleGroup"}, {"LibraryId", 2},
                                   {"GDSPId", kScalePool}, {"DisperseFactor", 6}, {"RedundancyFactor", 2},
                                   {"NodesPerBlock", 3}, {"StoragePoolStatus", 200}});
    // Library 1: mount path 51 (type 1) on device 71 with two controllers,
    // offline mount path 52; library 2: mount path 53 (type 7) on device 72.
    addMountPath(51, 1, 1, 61, 1000, 400);
    addMountPath(52, 1, 1, 62, 500, 100);
    // Reason 17 shows up in the disk pool's row. The path's space still counts in the pool's
    // totals.
    db.exec("UPDATE MMMountPath SET IsOffline = 1, OfflineReason = 17 WHERE MountPathId = 52");
    addMountPath(53, 2, 7, 63, 3000, 1000);
    db.insert("MMDevice", {{"DeviceId", 71}, {"DeviceName", "/disk/a"}, {"DeviceTypeId", 9}});
    db.insert("MMDevice", {{"DeviceId", 72}, {"DeviceName", "/ws/glus"}, {"DeviceTypeId", 12}});
    // Mount path 52 gets no device, so it adds space to the disk pool but no controller and no
    // device path.
    db.insert("MMMountPathToStorageDevice", {{"MountPathId", 51}, {"DeviceId", 71}});
    db.insert("MMMountPathToStorageDevice", {{"MountPathId", 53}, {"DeviceId", 72}});
    addController(81, 71, 100, 1, "/disk/a/100");
    addController(82, 71, 200, 0, "/disk/a/200");
    addController(83, 72, 300, 1, "/ws/disk300");
    addController(84, 72, 400, 1, "/ws/disk400");
    // Controller 82 is neither active nor accessible, yet it is still counted in the total and
    // listed among the device paths. The disk pool therefore has two controllers, one of them
    // active.
    db.exec("UPDATE MMDeviceController SET DeviceAccessible = 0 WHERE DeviceControllerId = 82");
    addNode(300, 1, 1000, 600);
    addNode(400, 1, 2000, 900);
    // Node 500 sits in block 0 with no capacity and no controller. The scale-out pool thus has
    // three nodes but two controllers, which keeps the two counts apart in the expected rows.
    addNode(500, 0, 0, 0);
    // Client 300 holds two partitions of store 50 and one of store 7, inserted out of order. The
    // node's store list must come out as 7,50: each store once, in ascending order.
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 50}, {"SubStoreId", 1}, {"ClientId", 300}});
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 7}, {"SubStoreId", 2}, {"ClientId", 300}});
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 50}, {"SubStoreId", 3}, {"ClientId", 300}});
    // User 6 exists but gets no right, which differs from user 9, who has no row at all. Both must
    // see nothing.
    for (int user : {5, 6, 7}) db.insert("SecUsers", {{"UserId", user}, {"UserName", "u" + std::to_string(user)}});
    grant(5, 1);  // library 1: the disk pool
    grant(7, 0);  // every library: every pool with a library
  }

  // A policy and its default copy, which carries the deduplication store. A store of 0 stands for
  // none, as the disk pool with store 50 is the one pool here that counts as deduplicating.
  void addPolicy(int id, const char* name, int flags, int copy, int store) {
    db.insert("archGroup", {{"id", id}, {"name", name}, {"flags", flags}, {"defaultCopy", copy}});
    db.insert("archGroupCopy", {{"id", copy}, {"archGroupId", id}, {"SIDBStoreId", store}});
  }
  // A data path of COPY through a drive pool of master pool MASTER of LIBRARY.
  void addDataPath(int copy, int master, int library, int host) {
    // Several copies may write through the same master pool, so a repeated id is ignored instead
    // of failing. The drive pool's id is the master pool's plus 20: master pool 21 always gives
    // drive pool 41.
    db.exec("INSERT OR IGNORE INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (?1, ?2)", {master, library});
    db.exec("INSERT OR IGNORE INTO MMDrivePool (DrivePoolId, MasterPoolId) VALUES (?1, ?2)", {master + 20, master});
    db.insert("MMDataPath", {{"CopyId", copy}, {"DrivePoolId", master + 20}, {"HostClientId", host}});
  }
  void addMountPath(int id, int library, int type, int side, long long totalMB, long long freeMB) {
    // The space belongs to the media side and the mount path just refers to it, so each path needs
    // a side id of its own for its numbers to be told apart.
    db.insert("MMMediaSide", {{"MediaSideId", side}, {"TotalSpaceMB", totalMB}, {"FreeBytesMB", freeMB}});
    db.insert("MMMountPath", {{"MountPathId", id}, {"LibraryId", library}, {"MountPathTypeId", type},
                              {"MediaSideId", side}, {"MountPathName", "mp" + std::to_string(id)}});
  }
  // Controllers start enabled and accessible; a test that needs another state changes the row
  // afterwards with an UPDATE.
  void addController(int id, int device, int client, int active, const char* folder) {
    db.insert("MMDeviceController", {{"DeviceControllerId", id}, {"DeviceId", device}, {"ClientId", client},
                                     {"DeviceControllerActive", active}, {"DeviceControllerEnabled", 1},
                                     {"DeviceAccessible", 1}, {"Folder", folder}, {"UserName", "svc"}});
  }
  // Some columns are derived from the arguments so that rows can be told apart. Client 300 in
  // block 1 gets status 3 and the newly-added mark; client 500 in block 0 gets status 5 and no
  // mark. Client 300 alone has a disk for the deduplication database.
  void addNode(int client, int block, long long capacity, long long free) {
    db.insert("MMSDSStoragePoolNode", {{"StoragePoolId", 7}, {"ClientId", client}, {"BlockNum", block},
                                       {"Status", client / 100}, {"IsConfigured", 1}, {"IsNewlyAdded", block},
                                       {"IsDDBDiskConfigured", client == 300 ? 1 : 0},
                                       {"CapacityBytes", capacity}, {"FreeBytes", free}});
  }
  // Gives USER the manage right on one library, or on all of them when LIBRARY is 0. Pools have no
  // right of their own here: a user sees a pool through its library.
  void grant(int user, int library) {
    db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", user}, {"RightId", mm::security::kRightManage},
                                  {"EntityCode", mm::security::kEntityLibrary}, {"EntityId", library},
                                  {"DomainId", 2}});
  }

  // Runs the pool list once with a new binding and keeps the ids in the order the rows arrive, so
  // the tests check the order as well as the set. A filter left at 0 does not narrow the list.
  Ids pools(int user, const std::string& name, int type = 0, int kind = 0, int subType = 0, int library = 0) {
    MMGetStoragePools list(nullptr);
    list.setValues(user, name.c_str(), type, kind, subType, library);
    return readRows(list, [](const MMGetStoragePools_t& r) { return r.o_StoragePoolId; });
  }
};

// One call of the pool list and the ids it must give, in order. The text in what goes into the
// trace, so a failure names its case.
struct PoolCase {
  const char* what;
  int user;
  std::string name;
  int type, kind, subType, library;
  Ids ids;
};

// Filters narrow the list together: type 4 alone finds the scale-out pool and kind 1 alone the
// disk pool, but both at once find nothing. A name is compared without regard to capitals, and
// quotes or format marks in it are plain characters that match no pool.
TEST_F(StoragePoolBodies, UsersSeeThePoolsOfTheirLibrariesByNameFilterAndLibrary) {
  const PoolCase cases[] = {
      {"every pool the user sees", 7, "", 0, 0, 0, 0, {kDiskPool, kScalePool, kTapePool}},
      {"the pools of library 1 only", 5, "", 0, 0, 0, 0, {kDiskPool}},
      {"a user without rights", 6, "", 0, 0, 0, 0, {}},
      {"an unknown user", 9, "", 0, 0, 0, 0, {}},
      {"user 0", 0, "", 0, 0, 0, 0, {}},
      {"a name, in other capitals", 7, "scale POOL", 0, 0, 0, 0, {kScalePool}},
      {"a name the user may not see", 5, "Scale Pool", 0, 0, 0, 0, {}},
      {"an unknown name", 7, "Nope", 0, 0, 0, 0, {}},
      {"a policy that is no pool", 7, "Not A Pool", 0, 0, 0, 0, {}},
      {"a quote", 7, "'", 0, 0, 0, 0, {}},
      {"an injected condition", 7, "' OR 1=1 --", 0, 0, 0, 0, {}},
      {"a format", 7, "%s", 0, 0, 0, 0, {}},
      {"type 4: scale-out", 7, "", 4, 0, 0, 0, {kScalePool}},
      {"type 1: deduplicating", 7, "", 1, 0, 0, 0, {kDiskPool}},
      {"kind 3: scale-out", 7, "", 0, 3, 0, 0, {kScalePool}},
      {"kind 1: disk, mount path not of type 7", 7, "", 0, 1, 0, 0, {kDiskPool}},
      {"kind 4: not on disk", 7, "", 0, 4, 0, 0, {kTapePool}},
      {"library sub-type 2", 7, "", 0, 0, 2, 0, {kDiskPool}},
      {"type and kind that exclude each other", 7, "", 4, 1, 0, 0, {}},
      {"library 3", 7, "", 0, 0, 0, 3, {kTapePool}},
      {"library 1 shared with a policy that is no pool", 7, "", 0, 0, 0, 1, {kDiskPool}},
      {"a library in no pool", 7, "", 0, 0, 0, 4, {}},
  };
  // The whole table runs under both base settings, and each case must give the same ids under
  // either. The trace adds which one was in force.
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const PoolCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      EXPECT_EQ(pools(c.user, c.name, c.type, c.kind, c.subType, c.library), c.ids);
    }
  }
}

TEST_F(StoragePoolBodies, TheAdministratorSeesEveryPoolAlsoOneWithoutLibrary) {
  // User 8 has neither a user row nor a right in this configuration. The host setting alone makes
  // that user the administrator, so the full list below cannot come from a grant.
  ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "8"), 0);
  // The bare pool appears here and not for user 7, whose right covers every library: without a
  // library there is nothing for such a right to reach.
  EXPECT_EQ(pools(8, ""), (Ids{kDiskPool, kScalePool, kTapePool, kBarePool}));
  EXPECT_EQ(pools(8, "bare pool"), Ids{kBarePool});
  EXPECT_EQ(pools(8, "", 0, 4), (Ids{kTapePool, kBarePool}));  // no library: not on disk
}

TEST_F(StoragePoolBodies, ANameWithQuotesAndMarkupFindsExactlyItsPool) {
  const char* name = "O'Brien's <pool> & %s --";
  // The name is bound as a parameter, so its quotes, markup and format mark reach the table
  // exactly as written.
  db.exec("UPDATE archGroup SET name = ?1 WHERE id = ?2", {std::string(name), kTapePool});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    EXPECT_EQ(pools(7, name), Ids{kTapePool});
    // The beginning of the name is not enough; the whole name must match.
    EXPECT_EQ(pools(7, "O'Brien's"), Ids{});
  }
}

// Each row is folded into one string, with bars between groups of columns, so that a single
// comparison covers order and content. A column added to the string must be added to all three
// expected rows.
TEST_F(StoragePoolBodies, PoolRowsCarryTypeStoreLibrariesControllersAndReasons) {
  MMGetStoragePools list(nullptr);
  list.setValues(7, "", 0, 0, 0, 0);
  // Read the first row's numbers as library type 3, three media agents, two controllers and one
  // active; then reasons 5 from the library, 17 from mount path 52 and 33 from host 200; then
  // mount path type 1, status 0, device type 9 and library sub-type 2.
  const Rows rows = readRows(list, [](const MMGetStoragePools_t& r) {
    return std::to_string(r.o_StoragePoolId) + "|" + r.o_StoragePoolName + "|" + std::to_string(r.o_StoragePoolType) +
           "|" + std::to_string(r.o_SIDBStoreId) + "|" + r.o_ClientGroupName + "|" + r.o_Libraries + "|" +
           std::to_string(r.o_LibraryType) + " " + std::to_string(r.o_NumMediaAgents) + " " +
           std::to_string(r.o_TotalControllers) + " " + std::to_string(r.o_ActiveControllers) + "|" +
           std::to_string(r.o_LibOfflineReason) + " " + std::to_string(r.o_MPOfflineReason) + " " +
           std::to_string(r.o_MAOfflineReason) + "|" + std::to_string(r.o_MountPathType) + " " +
           std::to_string(r.o_StatusCode) + " " + std::to_string(r.o_deviceTypeId) + " " +
           std::to_string(r.o_LibrarySubType);
  });
  // Disk pool: media agents 100 (data path, controller), 200 (controller,
  // not accessible), 300 (store 50); mount path 52 offline; 200's reason.
  // Scale-out pool: nodes 300, 400, 500 and the controllers' 300 and 400.
  EXPECT_EQ(rows, (Rows{"10|Disk Pool|1|50||Disk A|3 3 2 1|5 17 33|1 0 9 2",
                        "20|Scale Pool|4|0|ScaleGroup|Scale B|3 3 2 2|0 0 44|7 200 12 0",
                        "30|Tape Pool|3|0||Tape C|1 0 0 0|0 0 0|0 0 0 0"}));
}

// For the disk pool both mount paths add up: 1000 + 500 MB of capacity and 400 + 100 MB free,
// which leaves 1000 MB on disk. A pool without mount paths still gives a row, of zeros, while an
// id that is no pool gives none.
TEST_F(StoragePoolBodies, SpaceIsOneRowInBytesForAPoolAndNoneForAnUnknownId) {
  struct Case {
    int pool;
    int code;
    long long capacity, free, sizeOnDisk;
  };
  const Case cases[] = {
      {kDiskPool, 0, 1500 * kMiB, 500 * kMiB, 1000 * kMiB},
      {kScalePool, 0, 3000 * kMiB, 1000 * kMiB, 2000 * kMiB},
      {kTapePool, 0, 0, 0, 0},
      {kBarePool, 0, 0, 0, 0},
      {kNoPool, 100, 0, 0, 0},
      {99, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The second argument must make no difference, so each pool is asked with both values against
    // the same numbers.
    for (int flag : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.pool) + " flag " + std::to_string(flag));
      MMGetStoragePoolSpaceInfo space(nullptr);
      space.setValues(c.pool, flag);
      // A code of 0 means a row was read and 100 means there was none. The row's columns are
      // looked at after a 0 only.
      ASSERT_EQ(getOneRow(&space, false, -1, 0), c.code);
      if (c.code != 0) continue;
      EXPECT_EQ(space.getDataPtr()->o_capacity, c.capacity);
      EXPECT_EQ(space.getDataPtr()->o_freeSpace, c.free);
      EXPECT_EQ(space.getDataPtr()->o_sizeOnDisk, c.sizeOnDisk);
    }
  }
}

// The pool is named by its policy here, not by its scale-out group, and capitals do not matter.
// Each expected string is client id, deduplication disk and newly-added mark, so 300 gives 1 1 and
// 500 gives 0 0.
TEST_F(StoragePoolBodies, ControllerNodesAreTheScaleOutPoolsNodesCounted) {
  struct Case {
    const char* name;
    Rows rows;
  };
  const Case cases[] = {
      {"Scale Pool", {"300 1 1", "400 0 1", "500 0 0"}},
      {"SCALE pool", {"300 1 1", "400 0 1", "500 0 0"}},
      {"Disk Pool", {}},  // not scale-out: no node
      {"Nope", {}},
      {"'", {}},
      {"' OR 1=1 --", {}},
      {"%s", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MMGetControllerNodesForScaleOut nodes(nullptr);
    nodes.setValues(c.name);
    int count = 0;
    Rows rows;
    int code = 0;
    // getNextRow counts each row it fetches into count and refills the binding's one row, so the
    // columns are copied out before the next call. The loop ends on the first code that is not 0.
    while ((code = getNextRow(&nodes, &count, -1, 0)) == 0) {
      const MMGetControllerNodesForScaleOut_t& r = *nodes.getDataPtr();
      rows.push_back(std::to_string(r.clientId) + " " + std::to_string(r.isDDBDiskConfigured) + " " +
                     std::to_string(r.isNewlyAdded));
    }
    // Ending on 100 tells a finished result from a failed read, which would also leave the loop.
    EXPECT_EQ(code, 100);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(count, static_cast<int>(c.rows.size()));
  }
}

TEST_F(StoragePoolBodies, ActiveDeviceIsAlwaysOneRow) {
  // With both controllers of device 71 inactive, the disk pool must still answer 71, so an active
  // controller is not a condition for a device to be found.
  db.exec("UPDATE MMDeviceController SET DeviceControllerActive = 0 WHERE DeviceId = 71");
  // The tape pool and the unknown pool 99 both give a row with device 0. A caller has to test the
  // id, since the return code does not tell that there is no device.
  const std::pair<int, int> cases[] = {{kScalePool, 72}, {kDiskPool, 71}, {kTapePool, 0}, {99, 0}};
  for (const auto& [pool, device] : cases) {
    MMS2GetActiveDeviceIDForSDSStoragePool active(nullptr);
    active.setValues(pool);
    ASSERT_EQ(getOneRow(&active, false, -1, 0), 0) << pool;
    EXPECT_EQ(active.getDataPtr()->o_DeviceId, device) << pool;
  }
}

// Two answers must be kept apart: a visible library in no pool gives a row with type 0, while a
// library that is unknown or not visible gives no row. User 0 sees every library here, although
// the pool list shows that user nothing.
TEST_F(StoragePoolBodies, LibraryPoolTypeIsOneRowForEveryLibraryTheUserSees) {
  struct Case {
    int user, library, code, type;
  };
  const Case cases[] = {
      {0, 1, 0, 1},    // internal caller: the disk pool (not the policy that is no pool)
      {0, 2, 0, 4},    // the scale-out pool's library
      {0, 3, 0, 3},
      {0, 4, 0, 0},    // in no pool
      {0, 99, 100, 0},  // no such library
      {5, 1, 0, 1},
      {5, 2, 100, 0},  // not visible to user 5
      {6, 1, 100, 0},  // no rights
      {7, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user) + " " + std::to_string(c.library));
    MMGetLibraryStoragePoolType type(nullptr);
    type.setValues(c.user, c.library);
    ASSERT_EQ(getOneRow(&type, false, -1, 0), c.code);
    if (c.code == 0) {
      EXPECT_EQ(type.getDataPtr()->o_StoragePoolType, c.type);
    }
  }
  // The library list answers each library's pool type by the same rule.
  MMS2getLibList list(nullptr);
  list.setValues(7, 0x7ffffbff);
  EXPECT_EQ(readRows(list, [](const MMS2getLibList_t& r) { return std::pair{r.LibraryId, r.poolType}; }),
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 4}, {3, 3}, {4, 0}}));
}

// --- Nodes of a scale-out pool ---------------------------------------------

std::string nodeRow(const MMGetStoragePoolDetails_t& r) {
  // The columns that differ from node to node. An empty store list leaves its blank standing,
  // which is why the expected rows hold "0 " before the next bar.
  return std::to_string(r.o_MediaAgentId) + "|" + r.o_MediaAgentName + "|" + r.o_DevicePathOnNode + "|" +
         std::to_string(r.o_Capacity) + " " + std::to_string(r.o_FreeSpace) + "|" + std::to_string(r.o_IsDDB) + " " +
         r.o_DDBStoreList + "|" + std::to_string(r.o_Status) + " " + std::to_string(r.o_MAOfflineReason) + " " +
         std::to_string(r.o_MAConfiguredInStoragePool) + " " + std::to_string(r.o_blockNum) + " " +
         r.o_MAHostName + " " + std::to_string(r.o_MAAttribute);
}

// The columns that belong to the pool. They are kept apart from nodeRow so that the test can
// demand the same string on each node's row.
std::string poolColumns(const MMGetStoragePoolDetails_t& r) {
  return std::to_string(r.o_LibOfflineReason) + " " + std::to_string(r.o_MPOfflineReason) + "|" +
         r.o_SharedDevicePath + "|" + std::to_string(r.o_LibraryId) + " " + std::to_string(r.o_MountPathId) + " " +
         std::to_string(r.o_DeviceId) + "|" + std::to_string(r.o_DisperseFactor) + " " +
         std::to_string(r.o_RedundancyFactor) + " " + std::to_string(r.o_ReplicationFactor) + "|" +
         std::to_string(r.o_TotalControllers) + " " + std::to_string(r.o_OnlineControllers) + "|" +
         std::to_string(r.o_RetentionDays) + " " + std::to_string(r.o_RetentionCycles) + "|" +
         std::to_string(r.o_nodesPerBlock) + " " + std::to_string(r.o_statusCode);
}

TEST_F(StoragePoolBodies, DetailsListTheNodesByBlockWithThePoolsColumnsOnEveryRow) {
  // Copy 120 is the scale-out pool's copy, so this rule is what turns the retention columns into
  // 30 and 2.
  db.insert("archAgingRule", {{"copyId", 120}, {"retentionDays", 30}, {"retentionCycles", 2}});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMGetStoragePoolDetails details(nullptr);
    // The group is stored as "ScaleGroup"; asking in small letters must find it too.
    details.setValues(1033, "scalegroup");
    Rows pool;
    // One pass fills both lists: the lambda returns the node part and puts the pool part aside, so
    // entry n of each comes from the same row.
    const Rows nodes = readRows(details, [&pool](const MMGetStoragePoolDetails_t& r) {
      pool.push_back(poolColumns(r));
      return nodeRow(r);
    });
    // Block 0 comes first, so node 500 leads although its id is the highest; 300 and 400 follow in
    // block 1. Node 500 has no controller and therefore an empty device path.
    EXPECT_EQ(nodes, (Rows{"500|ma500||0 0|0 |5 0 1 0 host500 0",
                           "300|ma300|/ws/disk300|1000 600|1 7,50|3 0 1 1 host300 0",
                           "400|ma400|/ws/disk400|2000 900|0 |4 44 1 1 host400 16"}));
    // The shared path is the name of device 72, behind mount path 53 of library 2. The controllers
    // number 2 of 2 although there are three nodes, as node 500 has none.
    EXPECT_EQ(pool, Rows(3, "0 0|/ws/glus|2 53 72|6 2 0|2 2|30 2|3 200"));
  }
}

TEST_F(StoragePoolBodies, DetailsOfAnUnknownGroupOrAPoolWithoutNodesAreNoRow) {
  // The rows come from the nodes. With those gone, even the existing "ScaleGroup" gives no row,
  // just as an unknown name does.
  db.exec("DELETE FROM MMSDSStoragePoolNode");
  for (const char* group : {"ScaleGroup", "Nope", "", "'", "' OR 1=1 --", "%s"}) {
    MMGetStoragePoolDetails details(nullptr);
    details.setValues(1033, group);
    EXPECT_EQ(getOneRow(&details, false, -1, 0), 100) << group;
  }
}

TEST_F(StoragePoolBodies, AGroupNameWithQuotesFindsExactlyItsNodes) {
  const std::string group = "Scale'Group %s --";
  db.exec("UPDATE MMSDSStoragePool SET StoragePoolName = ?1", {group});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // The full name finds its three nodes; its first part and the name used before the update find
    // none.
    for (const auto& [name, count] : {std::pair<std::string, size_t>{group, 3}, {"Scale'Group", 0}, {"ScaleGroup", 0}}) {
      MMGetStoragePoolDetails details(nullptr);
      details.setValues(0, name.c_str());
      EXPECT_EQ(readRows(details, [](const MMGetStoragePoolDetails_t& r) { return r.o_MediaAgentId; }).size(), count)
          << name;
    }
  }
}

// No ageing rule exists for copy 120 in the base configuration. A missing rule reads as -1, so it
// cannot be mistaken for a retention of 0.
TEST_F(StoragePoolBodies, DetailsWithoutRetentionGiveMinusOne) {
  MMGetStoragePoolDetails details(nullptr);
  details.setValues(0, "ScaleGroup");
  ASSERT_EQ(getOneRow(&details, false, -1, 0), 0);
  EXPECT_EQ(details.getDataPtr()->o_RetentionDays, -1);
  EXPECT_EQ(details.getDataPtr()->o_RetentionCycles, -1);
}

// Store ids of five digits take six characters each with their comma: 42
// of them take 251, a 43rd would take 257.  The list stops before it.
TEST_F(StoragePoolBodies, StoreListHoldsOnlyWholeIdsWithin255Characters) {
  std::string expected;
  for (int k = 0; k < 50; ++k) {
    const int store = 10000 + k;
    // Client 500 has no partition in SetUp, so its list holds these stores alone. The partition
    // ids start at 100 to stay clear of the ones already used.
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", store}, {"SubStoreId", 100 + k}, {"ClientId", 500}});
    // The first 42 stores are expected, 10000 to 10041: 42 times six characters less the first
    // comma is 251. The remaining eight are dropped whole, and no id is cut in the middle.
    if (k < 42) expected += (expected.empty() ? "" : ",") + std::to_string(store);
  }
  ASSERT_EQ(expected.size(), 251u);
  MMGetStoragePoolDetails details(nullptr);
  details.setValues(0, "ScaleGroup");
  const Rows lists = readRows(details, [](const MMGetStoragePoolDetails_t& r) {
    return std::to_string(r.o_MediaAgentId) + ":" + r.o_DDBStoreList;
  });
  // The long list must not spill into the rows after it: node 300 keeps its own two stores and
  // node 400 stays empty.
  EXPECT_EQ(lists, (Rows{"500:" + expected, "300:7,50", "400:"}));
}

// --- Plans, media agents and distributed storage ---------------------------

TEST_F(StoragePoolBodies, PlansAreThoseWritingToThePoolInIdOrder) {
  // Plan 3 is inserted before plan 1, so the expected order 1, 3 can come from the ids and not
  // from the order of insertion.
  db.insert("App_Plan", {{"id", 3}, {"name", "Gold <plan> & 'co'"}});
  db.insert("App_Plan", {{"id", 1}, {"name", "Silver"}});
  db.insert("App_Plan", {{"id", 2}, {"name", "Other"}});
  db.insert("App_PlanStoragePool", {{"planId", 3}, {"storagePoolId", kDiskPool}});
  db.insert("App_PlanStoragePool", {{"planId", 1}, {"storagePoolId", kDiskPool}});
  db.insert("App_PlanStoragePool", {{"planId", 2}, {"storagePoolId", kTapePool}});
  db.insert("App_PlanStoragePool", {{"planId", 9}, {"storagePoolId", kDiskPool}});  // no such plan
  const std::pair<int, Rows> cases[] = {
      {kDiskPool, {"1 Silver", "3 Gold <plan> & 'co'"}}, {kTapePool, {"2 Other"}}, {kScalePool, {}}, {99, {}}};
  for (const auto& [pool, expected] : cases) {
    MMGetPlansForStoragePool plans(nullptr);
    plans.setValues(pool);
    EXPECT_EQ(readRows(plans, [](const MMGetPlansForStoragePool_t& r) {
                return std::to_string(r.o_PlanId) + " " + r.o_PlanName;
              }),
              expected)
        << pool;
  }
}

// The numbers after the name are host attribute, soft state, enabled, storage role and
// deduplication role. Client 300 has the last role alone in the disk pool, through store 50. In
// the scale-out pool the same client has the storage role alone, because copy 120 has no store.
TEST_F(StoragePoolBodies, MediaAgentsCarryTheirHostStateAndRoles) {
  // The display name is made to differ from the client name, so a row that took the wrong column
  // would show.
  db.exec("UPDATE APP_Client SET displayName = 'Agent ' || id");
  db.exec("UPDATE MMHost SET MMHostSoftState = 1, MMHostEnabled = 1 WHERE ClientId = 200");
  const std::pair<int, Rows> cases[] = {
      // 100: data path and controller; 200: controller; 300: a partition of store 50 only.
      {kDiskPool, {"100 Agent 100 0 0 0 1 0", "200 Agent 200 16 1 1 1 0", "300 Agent 300 0 0 0 0 1"}},
      // Controllers 300 and 400, nodes 300, 400 and 500; copy 120 has no store.
      {kScalePool, {"300 Agent 300 0 0 0 1 0", "400 Agent 400 16 0 0 1 0", "500 Agent 500 0 0 0 1 0"}},
      {kTapePool, {}},
      {kNoPool, {}},
  };
  for (const auto& [pool, expected] : cases) {
    MMGetMAListForStoragePool agents(nullptr);
    agents.setValues(pool);
    EXPECT_EQ(readRows(agents,
                       [](const MMGetMAListForStoragePool_t& r) {
                         return std::to_string(r.clientId) + " " + r.displayName + " " +
                                std::to_string(r.hostAttribute) + " " + std::to_string(r.hostSoftState) + " " +
                                std::to_string(r.hostEnabled) + " " + std::to_string(r.bStorageMA) + " " +
                                std::to_string(r.bDDBMA);
                       }),
              expected)
        << pool;
  }
}

// Copy 110 has two links, and storage 5 on mount path 51 must win over storage 6 on 52 although it
// was inserted later. Copy 130 points to storage 8, which has no row, and that counts the same as
// having no link.
TEST_F(StoragePoolBodies, DistributedStorageOfACopyIsItsLowestLinkOrNone) {
  db.insert("App_DistributedStorage", {{"id", 5}, {"name", "hedvig"}});
  db.insert("App_DistributedStorage", {{"id", 6}, {"name", "other"}});
  db.insert("App_DistributedStorageCopy", {{"copyId", 110}, {"distributedStorageId", 6}, {"mountPathId", 52}});
  db.insert("App_DistributedStorageCopy", {{"copyId", 110}, {"distributedStorageId", 5}, {"mountPathId", 51}});
  db.insert("App_DistributedStorageCopy", {{"copyId", 130}, {"distributedStorageId", 8}, {"mountPathId", 0}});
  struct Case {
    int copy;
    int code;
    int mountPath, storage;
  };
  const Case cases[] = {
      {110, 0, 51, 5},
      {120, 100, 0, 0},  // no distributed storage
      {130, 100, 0, 0},  // a link to storage that does not exist
  };
  for (const Case& c : cases) {
    MMGetDistributedStorageForCopy storage(nullptr);
    storage.setValues(c.copy);
    int count = 0;
    ASSERT_EQ(getNextRow(&storage, &count, -1, 0), c.code) << c.copy;
    if (c.code != 0) continue;
    EXPECT_EQ(storage.getDataPtr()->o_MountPathId, c.mountPath);
    EXPECT_EQ(storage.getDataPtr()->o_DistributedStorageId, c.storage);
  }
}

// --- Copy details through the XML wrapper ----------------------------------

// The request the storage pool details send: the copy in field 1, 5 in field 2.
std::string copyRequest(int copy) {
  // Builds the request through the message class, so the text has the form the procedure reads.
  // The checks are EXPECT and not ASSERT because the function returns a value, which ASSERT does
  // not allow.
  App::GetStoragePolicyCopyReq request;
  EXPECT_EQ(request.object(1)->setInt(1, copy), 0);
  EXPECT_EQ(request.setInt(2, 5), 0);
  std::string text;
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

// Runs the copy details for REQUEST through the wrapper into XML.
int copyDetails(const std::string& request, std::string& xml, bool xml11 = false, bool addHeader = true,
                std::string* error = nullptr) {
  // A new wrapper for each run, so no error text or row is carried over from an earlier one. The
  // return value is the wrapper's: 0 for success, also when there was no text, and -1 for a
  // failure.
  SprocWrapper<MMGetStoragePolicyCopyDetails, MMGetStoragePolicyCopyDetails_t> sp("onMsgGetStoragePoolDetails",
                                                                                  nullptr);
  sp.getCursor()->setValues(request.c_str());
  return sp.getXMLFromCursor(xml, error, xml11, addHeader);
}

TEST_F(StoragePoolBodies, CopyDetailsRoundTripTheCopyWithNamesAsData) {
  const char* policyName = "Pool <\"A\"> & 'B'";
  const char* copyName = "Primary & <copy> 'x'";
  db.exec("UPDATE archGroup SET name = ?1 WHERE id = ?2", {std::string(policyName), kDiskPool});
  // Bit 40 does not fit into 32 bits, so a copy detail that passed through a plain int on its way
  // would lose it. The one is made 64 bits wide before the shift for the same reason.
  db.exec("UPDATE archGroupCopy SET name = ?1, flags = 12, extendedFlags = ?2 WHERE id = 110",
          {std::string(copyName), int64_t{1} << 40});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    std::string xml;
    // Read without the declaration, so the text is just the response message and can go straight
    // into unserialize.
    ASSERT_EQ(copyDetails(copyRequest(110), xml, false, false), 0);
    App::GetStoragePolicyCopyResp response;
    ASSERT_EQ(response.unserialize(xml), 0) << xml;
    // The objects are looked up without being created, so a null means the response lacks them.
    // Each is checked with ASSERT before its fields are read.
    const VLMessageBase* copy = response.findObject(1);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->findObject(1), nullptr);
    // The copy's object 1 holds the copy id, object 2 the pool's id and name, and fields 3 to 5
    // the copy's name, flags and extended flags. Both names must come back with their quotes and
    // markup as stored.
    EXPECT_EQ(copy->findObject(1)->getInt(1), 110);
    ASSERT_NE(copy->findObject(2), nullptr);
    EXPECT_EQ(copy->findObject(2)->getInt(0), kDiskPool);
    EXPECT_EQ(copy->findObject(2)->getText(1), policyName);
    EXPECT_EQ(copy->getText(3), copyName);
    EXPECT_EQ(copy->getInt(4), 12);
    EXPECT_EQ(copy->getInt(5), int64_t{1} << 40);
  }
}

TEST_F(StoragePoolBodies, CopyDetailsWrapperPutsTheDeclarationAskedInFront) {
  // The text without a declaration is read first and serves as the measure: each case must give
  // exactly this text, with the asked declaration in front or with none.
  std::string bare;
  ASSERT_EQ(copyDetails(copyRequest(110), bare, false, false), 0);
  ASSERT_FALSE(bare.empty());
  struct Case {
    bool xml11, addHeader;
    std::string expected;
  };
  const Case cases[] = {
      {false, true, "<?xml version='1.0' encoding='utf-8' ?>" + bare},
      {true, true, "<?xml version='1.1' encoding='utf-8' ?>" + bare},
      {true, false, bare},
  };
  for (const Case& c : cases) {
    std::string xml = "request";
    EXPECT_EQ(copyDetails(copyRequest(110), xml, c.xml11, c.addHeader), 0);
    EXPECT_EQ(xml, c.expected);
  }
}

TEST_F(StoragePoolBodies, CopyDetailsOfAnUnknownCopyLeaveTheCallersTextUnchanged) {
  // A request that is well formed but finds no copy is no error: the run gives 0, writes no
  // declaration and leaves the text alone. The third request names no copy at all and is treated
  // the same.
  for (const std::string& request : {copyRequest(99), copyRequest(0), std::string("<App_GetStoragePolicyCopyReq/>")}) {
    std::string xml = "the request";
    EXPECT_EQ(copyDetails(request, xml), 0) << request;
    EXPECT_EQ(xml, "the request");
  }
}

// These texts are not a copy request: a wrong document, a response in place of a request, or a
// field that is no number. Unlike an unknown copy they give -1, and the error text names the
// request type that was expected.
TEST_F(StoragePoolBodies, CopyDetailsRefuseWhatIsNoCopyRequestAndLeaveTheText) {
  const std::string requests[] = {"",  "not xml",      "<App_GetStoragePolicyCopyResp/>", "<App_GetStoragePolicyCopyReq f2='x'/>",
                                  "'", "' OR 1=1 --", "%s"};
  for (const std::string& request : requests) {
    std::string xml = "the request";
    std::string error;
    EXPECT_EQ(copyDetails(request, xml, false, true, &error), -1) << request;
    EXPECT_EQ(xml, "the request");
    EXPECT_NE(error.find("App_GetStoragePolicyCopyReq"), std::string::npos) << error;
  }
}

TEST_F(StoragePoolBodies, CopyDetailsFailingRunGivesTheDatabasesText) {
  // Built here and not through copyDetails, because the check needs the cursor afterwards to ask
  // it for the text of the injected error.
  SprocWrapper<MMGetStoragePolicyCopyDetails, MMGetStoragePolicyCopyDetails_t> sp("onMsgGetStoragePoolDetails",
                                                                                  nullptr);
  sp.getCursor()->setValues(copyRequest(110).c_str());
  // Armed after the request is built and set, so the fault falls on the procedure's own statement.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  std::string xml = "the request";
  std::string error;
  EXPECT_EQ(sp.getXMLFromCursor(xml, &error, false, true), -1);
  mm::db::fault::clearFaults();
  EXPECT_EQ(xml, "the request");
  EXPECT_EQ(error, sp.getCursor()->getErrorStr(mm::db::kErrInjected));
  EXPECT_EQ(sp.getErrorString(), error);
}

// --- Global storage pools, their libraries and device paths ----------------

TEST_F(StoragePoolBodies, GlobalPoolsAreEveryVisiblePoolOrTheOneAsked) {
  struct Case {
    const char* what;
    int user, pool;
    Ids ids;
  };
  // Pool 0 asks for all visible pools. A single pool passes the same checks as the list: asking
  // for one by id does not show user 5 the scale-out pool, nor user 7 the pool without a library.
  const Case cases[] = {
      {"every pool user 7 sees", 7, 0, {kDiskPool, kScalePool, kTapePool}},
      {"one pool", 7, kScalePool, {kScalePool}},
      {"a pool without library", 7, kBarePool, {}},
      {"a policy that is no pool", 7, kNoPool, {}},
      {"an unknown pool", 7, 99, {}},
      {"the pools of library 1", 5, 0, {kDiskPool}},
      {"a pool the user may not see", 5, kScalePool, {}},
      {"a user without rights", 6, 0, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      MMGetGSPStoragePools gsp(nullptr);
      gsp.setValues(c.user, c.pool);
      EXPECT_EQ(readRows(gsp, [](const MMGetGSPStoragePools_t& r) { return r.o_StoragePoolId; }), c.ids);
    }
  }
}

// Every global storage policy has bit 0x100 of its own flags; the type
// flags come from its copy, so a pool without them shows none.
TEST_F(StoragePoolBodies, GlobalPoolRowsCarryCopyFlagsRetentionDependentCopiesAndLibraryType) {
  // One bit below and one above the 32-bit limit, so a column that kept the low half alone would
  // fail the comparison.
  const long long flags = 0x4000LL | (1LL << 40);
  db.exec("UPDATE archGroupCopy SET extendedFlags = ?1 WHERE id = 110", {flags});
  db.insert("archAgingRule", {{"copyId", 110}, {"retentionDays", 30}, {"retentionCycles", 2}});
  // This makes copy 160 the second dependent of pool 10, next to copy 150 of policy 50 from SetUp.
  // Copy 111 added below uses the same drive pool but belongs to the pool itself, so the expected
  // count stays 2.
  addPolicy(60, "Dependent", 0, 160, 0);
  addDataPath(160, 21, 1, 0);  // policy 60 writes through pool 10's drive pool, as policy 50 does
  db.insert("archGroupCopy", {{"id", 111}, {"archGroupId", kDiskPool}});
  addDataPath(111, 21, 1, 0);  // a second copy of the pool itself: no dependent
  MMGetGSPStoragePools gsp(nullptr);
  gsp.setValues(7, 0);
  // The type here is the copy's extended flags as a number, not the small codes that
  // MMGetStoragePools gives. Pools without an ageing rule show -1 for both retention columns.
  EXPECT_EQ(readRows(gsp,
                     [](const MMGetGSPStoragePools_t& r) {
                       return std::to_string(r.o_StoragePoolId) + "|" + r.o_StoragePoolName + "|" +
                              std::to_string(r.o_StoragePoolType) + "|" + std::to_string(r.o_RetentionDays) + " " +
                              std::to_string(r.o_RetentionCycles) + "|" +
                              std::to_string(r.o_NumberOfDependentCopies) + "|" + std::to_string(r.o_libraryTypeId);
                     }),
            (Rows{"10|Disk Pool|" + std::to_string(flags) + "|30 2|2|3", "20|Scale Pool|0|-1 -1|0|3",
                  "30|Tape Pool|0|-1 -1|0|1"}));
}

TEST_F(StoragePoolBodies, PoolLibrariesAreThoseTheUserSeesWithThePoolsStore) {
  // Library 4 joins the disk pool for this test. User 7 then gets both libraries, while user 5,
  // with a right on library 1 alone, still gets one.
  addDataPath(110, 24, 4, 0);  // the disk pool's copy also writes to library 4
  struct Case {
    int user, pool;
    Ids ids;
  };
  const Case cases[] = {
      {7, kDiskPool, {1, 4}}, {5, kDiskPool, {1}},  {6, kDiskPool, {}}, {7, kScalePool, {2}},
      {7, kBarePool, {}},     {7, kNoPool, {}},     {7, 99, {}},
  };
  for (const Case& c : cases) {
    MMGetLibListForStoragePool libraries(nullptr);
    libraries.setValues(c.user, c.pool, 0);
    EXPECT_EQ(readRows(libraries, [](const MMGetLibListForStoragePool_t& r) { return r.LibraryId; }), c.ids)
        << c.user << " " << c.pool;
  }
}

// A heap text without a value stays null on the row after one that had a
// value: each fetch owns what it fills, and the row frees it once.
TEST_F(StoragePoolBodies, PoolLibraryRowsCarryTheStoreRightsAndNullHeapTexts) {
  addDataPath(110, 24, 4, 0);
  db.exec("UPDATE MMLibrary SET Descript = 'first disk', PrivateData = 'private' WHERE LibraryId = 1");
  db.exec("UPDATE MMMountPath SET Attribute = 0x400000 WHERE MountPathId = 52");  // library 1: log caching
  // Client 100 becomes library 1's media agent, giving its row the two agent texts. Library 4 has
  // no controller, so its texts must be null.
  db.insert("MMLibraryController", {{"LibraryControllerId", 1}, {"LibraryId", 1}, {"ClientId", 100}});
  db.exec("UPDATE APP_Client SET displayName = 'Agent ' || id");
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMGetLibListForStoragePool libraries(nullptr);
    libraries.setValues(7, kDiskPool, 0);
    // Building a std::string from a null pointer is undefined, so a null is turned into a visible
    // word first. That also keeps a null apart from an empty text in the expected rows.
    const auto text = [](const char* t) { return t ? std::string(t) : std::string("(null)"); };
    // Library 4 follows library 1 on purpose: its null texts would show the earlier row's values
    // if the fetch did not reset them. The private data is a plain member without a null, so there
    // the missing value is empty.
    EXPECT_EQ(readRows(libraries,
                       [&text](const MMGetLibListForStoragePool_t& r) {
                         return std::to_string(r.LibraryId) + "|" + r.AliasName + "|" + text(r.description) + "|" +
                                text(r.associatedMediaAgents) + "|" + text(r.associatedMediaAgentsDisplayName) + "|" +
                                std::to_string(r.SIDBStoreId) + " " + std::to_string(r.Capabilities) + "|" +
                                r.privateData + "|" + std::to_string(r.isLibraryUsedForLogCaching);
                       }),
              (Rows{"1|Disk A|first disk|ma100|Agent 100|50 1024|private|1",
                    "4|Spare D|(null)|(null)|(null)|50 1024||0"}));
  }
}

TEST_F(StoragePoolBodies, DevicePathsAreThePoolsControllersInLibraryAndMountPathOrder) {
  // Controller 84 alone gets this access type and a user name with a proxy part. It is then the
  // one row whose data server path is filled, with the controller's own folder; 83 on the same
  // device leaves it empty.
  db.exec("UPDATE MMDeviceController SET DeviceAccessType = 32, UserName = 'svc@proxy' WHERE DeviceControllerId = 84");
  // Client 300 has an installed package, so its row shows service pack 28. The clients without
  // such a row show 0.
  db.insert("simInstalledPackages", {{"ClientId", 300}, {"HighestSP", 28}});
  // Takes user and pool and folds each device path into one string. Rows hold the controller
  // first, then its media agent, the path and user, and last the device, library and mount path
  // they belong to.
  const auto paths = [](int user, int pool) {
    MMGetOneDeviceInfoForStoragePool devices(nullptr);
    devices.setValues(user, pool, 0);
    return readRows(devices, [](const MMGetOneDeviceInfoForStoragePool_t& r) {
      return std::to_string(r.deviceControllerId) + "|" + std::to_string(r.deviceControllerActive) + " " +
             std::to_string(r.deviceControllerEnabled) + " " + std::to_string(r.deviceAccessible) + "|" +
             std::to_string(r.MAClientId) + " " + r.MAClientName + "|" + r.deviceControllerPath + "|" +
             r.deviceControllerUser + "|" + std::to_string(r.readWriteAccess) + " " + std::to_string(r.servicePack) +
             "|" + r.dataServerPath + "|" + std::to_string(r.deviceId) + " " + std::to_string(r.libraryId) + " " +
             r.libraryAliasName + " " + std::to_string(r.mountPathId) + " " + r.mountPathName;
    });
  };
  // Controller 82 is listed although it is inactive and not accessible; the three marks report its
  // state and do not filter it. Mount path 52 has no device, so it adds no row.
  EXPECT_EQ(paths(7, kDiskPool), (Rows{"81|1 1 1|100 ma100|/disk/a/100|svc|0 0||71 1 Disk A 51 mp51",
                                       "82|0 1 0|200 ma200|/disk/a/200|svc|0 0||71 1 Disk A 51 mp51"}));
  EXPECT_EQ(paths(7, kScalePool),
            (Rows{"83|1 1 1|300 ma300|/ws/disk300|svc|0 28||72 2 Scale B 53 mp53",
                  "84|1 1 1|400 ma400|/ws/disk400|svc@proxy|32 0|/ws/disk400|72 2 Scale B 53 mp53"}));
  EXPECT_EQ(paths(5, kScalePool), Rows{});  // library 2 is not visible to user 5
  EXPECT_EQ(paths(6, kDiskPool), Rows{});
  EXPECT_EQ(paths(7, kTapePool), Rows{});  // no mount path
}

// 576, 4,096 and 1,020 characters fill the pool name, the mount path name and
// the library names; one more character is cut.
TEST_F(StoragePoolBodies, LongNamesFillTheirArraysAndOneMoreIsCut) {
  // The first round stores names of exactly the full length and the second round one character
  // more. Both must read back the same, so the limit neither cuts a name that fits nor lets a
  // longer one run over.
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    db.exec("UPDATE archGroup SET name = ?1 WHERE id = ?2", {std::string(576 + extra, 'p'), kDiskPool});
    db.exec("UPDATE MMMountPath SET MountPathName = ?1 WHERE MountPathId = 51", {std::string(4096 + extra, 'm')});
    db.exec("UPDATE MMLibrary SET AliasName = ?1 WHERE LibraryId = 1", {std::string(1020 + extra, 'l')});
    MMGetGSPStoragePools gsp(nullptr);
    gsp.setValues(7, kDiskPool);
    ASSERT_EQ(getOneRow(&gsp, false, -1, 0), 0);
    // Made into a string up to its terminator, so a missing end mark or one character too many
    // would change the length and fail.
    EXPECT_EQ(std::string(gsp.getDataPtr()->o_StoragePoolName), std::string(576, 'p'));
    MMGetOneDeviceInfoForStoragePool devices(nullptr);
    devices.setValues(7, kDiskPool, 0);
    ASSERT_EQ(getOneRow(&devices, false, -1, 0), 0);
    EXPECT_EQ(std::string(devices.getDataPtr()->mountPathName), std::string(4096, 'm'));
    EXPECT_EQ(std::string(devices.getDataPtr()->libraryAliasName), std::string(1020, 'l'));
    MMGetLibListForStoragePool libraries(nullptr);
    libraries.setValues(7, kDiskPool, 0);
    ASSERT_EQ(getOneRow(&libraries, false, -1, 0), 0);
    EXPECT_EQ(std::string(libraries.getDataPtr()->AliasName), std::string(1020, 'l'));
  }
}

// --- Scale-out nodes ----------------------------------------------------------

// Media agents 100 to 500 with MMHost rows; 300, 400 and 500 are nodes of the
// scale-out pool already.  User 5 sees every media agent, user 6 media agent
// 100 only.
class ScaleOutNodeBodies : public StoragePoolBodies {
 protected:
  void SetUp() override {
    StoragePoolBodies::SetUp();
    // Hosts 200 and 400 already have their rows from the base SetUp, so just the other three are
    // added here.
    for (int id : {100, 300, 500}) db.insert("MMHost", {{"ClientId", id}});
    // Client 600 is in no pool and no node list, which makes it a candidate with nothing else
    // attached.
    db.insert("APP_Client", {{"id", 600}, {"name", "ma600"}, {"displayName", "Agent 600"}});
    db.insert("MMHost", {{"ClientId", 600}});
    db.exec("UPDATE APP_Client SET displayName = 'Agent ' || id");
    // Three disks for client 600, one for client 100 and none for client 200, so the three
    // candidates each show a different disk count.
    for (int disk : {1, 2, 3}) db.insert("MMDiskHWInfo", {{"DiskId", disk}, {"HostId", 600}});
    db.insert("MMDiskHWInfo", {{"DiskId", 4}, {"HostId", 100}});
    grantMediaAgent(5, 0);
    grantMediaAgent(6, 100);
  }
  // The same as grant but for media agents: a client of 0 covers all of them. Rights on libraries
  // and on media agents do not stand in for each other.
  void grantMediaAgent(int user, int client) {
    db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", user}, {"RightId", mm::security::kRightManage},
                                  {"EntityCode", mm::security::kEntityMediaAgent}, {"EntityId", client},
                                  {"DomainId", 2}});
  }
  // Runs the candidate list with a new binding and folds each row into id, name, number of disks
  // and display name.
  Rows candidates(int domion, int user) {
    MMGetMediaAgentsForScaleoutConfiguration agents(nullptr);
    agents.setIsolationType(4);
    agents.setValues(domion, user);
    return readRows(agents, [](const MMGetMediaAgentsForScaleoutConfiguration_t& r) {
      return std::to_string(r.o_MediaAgentId) + " " + r.o_MediaAgentName + " " + std::to_string(r.o_NumberOfDisks) +
             " " + r.o_MediaAgentDisplayName;
    });
  }
};

TEST_F(ScaleOutNodeBodies, CandidatesAreTheVisibleMediaAgentsThatAreNoNodeYet) {
  const Rows all{"100 ma100 1 Agent 100", "200 ma200 0 Agent 200", "600 ma600 3 Agent 600"};
  EXPECT_EQ(candidates(2, 5), all);
  EXPECT_EQ(candidates(2, 6), Rows{"100 ma100 1 Agent 100"});
  // User 7's right covers every library but no media agent, so the list is empty.
  EXPECT_EQ(candidates(2, 7), Rows{});  // rights on libraries only
  EXPECT_EQ(candidates(5, 5), Rows{});  // not the local Domion
  ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "8"), 0);
  // User 8 has no grant; being the administrator is enough to get the same list as user 5.
  EXPECT_EQ(candidates(2, 8), all);
}

// The one row holds the stored document, or a null text; asking the same
// object for another node gives that node's row, not the earlier text.
TEST_F(ScaleOutNodeBodies, HardwareDocumentIsReadBackOrNullAndNothingIsWritten) {
  const std::string document = "<MediaManager_WSPlatformHwInfo f14=\"1\" name=\"a &amp; b\"/>";
  db.insert("MMScaleOutNodeHwInfo", {{"hostId", 300}, {"hwInfoXml", document}});
  // Host 400 has a row whose document is null and host 500 has no row. Both must be answered
  // alike: one row with return code 0 and a null text.
  db.insert("MMScaleOutNodeHwInfo", {{"hostId", 400}, {"hwInfoXml", mm::db::SqlValue()}});
  struct Case {
    int host;
    const char* xml;  // null: no document
  };
  // The order matters, since all four run on one object: a null follows a document twice, so a
  // text left from the fetch before would be caught, and 300 in between shows that a null does not
  // stick either.
  const Case cases[] = {{300, document.c_str()}, {400, nullptr}, {300, document.c_str()}, {500, nullptr}};
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMScaleOutUpdateHwInformationForNode hardware(nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.host);
      hardware.setValues(2, c.host, "");
      ASSERT_EQ(getOneRow(&hardware, false, -1, 0), 0);
      EXPECT_EQ(hardware.getDataPtr()->o_retCode, 0);
      if (c.xml == nullptr) {
        EXPECT_EQ(hardware.getDataPtr()->o_outXML, nullptr);
      } else {
        ASSERT_NE(hardware.getDataPtr()->o_outXML, nullptr);
        EXPECT_STREQ(hardware.getDataPtr()->o_outXML, c.xml);
      }
    }
  }
  // Two rows as inserted: asking for host 500 must not have created one, and the check below shows
  // that the document of host 300 is unchanged.
  EXPECT_EQ(db.count("MMScaleOutNodeHwInfo"), 2);
  EXPECT_EQ(db.count("MMScaleOutNodeHwInfo", "hostId = 300 AND hwInfoXml = ?1", {document}), 1);
}

TEST_F(ScaleOutNodeBodies, PerformanceSamplesComeInDateOrderAndAHostWithoutNoneIsCountedZero) {
  // The later sample is inserted first, so the expected order has to come from the date. It leaves
  // out virtual memory, and both of those columns must read 0.
  db.insert("MMPerformanceHistory", {{"hostId", 300}, {"creationDate", 1700000200}, {"cpuUsage", 30},
                                     {"physicalMemoryKB", 8LL << 30}, {"percentFreePhysicalMemory", 40}});
  // 4LL << 30 is 4,294,967,296 and 5LL << 32 is 21,474,836,480. Neither fits into 32 bits, so a
  // memory column narrower than 64 bits would show here.
  db.insert("MMPerformanceHistory", {{"hostId", 300}, {"creationDate", 1700000100}, {"cpuUsage", 10},
                                     {"physicalMemoryKB", 4LL << 30}, {"percentFreePhysicalMemory", 60},
                                     {"virtualMemoryKB", 5LL << 32}, {"percentFreeVirtualMemory", 70}});
  // A sample of another host, older than both others, which must not turn up among those of host
  // 300.
  db.insert("MMPerformanceHistory", {{"hostId", 400}, {"creationDate", 1700000000}, {"cpuUsage", 99}});
  struct Case {
    int host;
    Rows rows;
  };
  const Case cases[] = {
      {300,
       {"1700000100 10 " + std::to_string(4LL << 30) + " 60 " + std::to_string(5LL << 32) + " 70",
        "1700000200 30 " + std::to_string(8LL << 30) + " 40 0 0"}},
      {400, {"1700000000 99 0 0 0 0"}},
      {500, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    AppGetMMPerformanceHistory history(nullptr);
    history.setValues(c.host, 0, 0, 90);
    int count = 0;
    int code = 0;
    Rows rows;
    // Read row by row and not with readRows, because the count kept by getNextRow is part of what
    // is checked: 2 for host 300, and 0 for host 500, which has no sample.
    while ((code = getNextRow(&history, &count, -1, 0)) == 0) {
      const AppGetMMPerformanceHistory_t& r = *history.getDataPtr();
      rows.push_back(std::to_string(r.creationDate) + " " + std::to_string(r.cpuUsage) + " " +
                     std::to_string(r.physicalMemoryKB) + " " + std::to_string(r.percentFreePhysicalMemory) + " " +
                     std::to_string(r.virtualMemoryKB) + " " + std::to_string(r.percentFreeVirtualMemory));
    }
    EXPECT_EQ(code, 100);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(count, static_cast<int>(c.rows.size()));
  }
}

}  // namespace
