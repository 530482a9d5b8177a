// The SQLite bodies of the mount path list, mount path detail, device path,
// disk device, Centera and cloud storage procedures, run through their
// bindings over one small configuration:
//   library 1 (disk): mount path 101 on device 11, reached by three media
//     agents (media agent 30 twice), with two reservations; cloud mount path
//     102 on device 12, offline, whose controllers are none both enabled and
//     accessible; mount path 103 without device;
//   library 2 (disk) without mount paths; library 3 (RP store) with mount
//     path 301 and its RP store; library 4 (disk, disabled) with mount path
//     401; library 5 (disk) with mount path 104 on device 14 and the Centera
//     mount path 501.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Db/Proc/MMGetFerroluxStorage.h"
#include "Db/Proc/MMGetMountPathDetails.h"
#include "Db/Proc/MMGetMountPathListWC.h"
#include "Db/Proc/MMS2GetCenteraClusterInfo.h"
#include "Db/Proc/MMS2GetDeviceControllerInfo.h"
#include "Db/Proc/MMS2GetDeviceInfo.h"
#include "Db/Proc/MMS2GetDevicePathsForMountPath.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "Db/Proc/MMS2getMountPathListForLibAndMA.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Rows = std::vector<std::string>;

// Shortens the row texts below; taking long long lets the int fields and the 64-bit job ids and
// sizes go through one function.
std::string n(long long v) { return std::to_string(v); }
// Quotes a real text, so an empty string prints as '' and stays distinct from a null pointer,
// which prints as a bare null.
std::string orNull(const char* text) { return text ? "'" + std::string(text) + "'" : "null"; }

// Builds one configuration in SetUp, which the tests read and some then change. Free functions
// below turn a procedure's rows into lines of text; the case table compares those lines on both
// bases, and separate tests check the remaining columns, the readiness rule and the name widths.
// The ids are chosen so that near misses exist, such as a second controller for one media agent or
// an RP store outside its library type.
class MountPathBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    client(10, "ma1", "Media Agent 1");
    client(20, "ma2", "Media Agent 2");
    client(30, "ma3", "Media Agent 3");
    // Media agent 20 gets no host row, so its controllers must still be listed, with host id 0, as
    // in "20/0".
    db.insert("MMHost", {{"ClientId", 10}});
    db.insert("MMHost", {{"ClientId", 30}});
    db.insert("MMPowerMgmtHost", {{"HostId", 30}, {"isEnabled", 1}});
    // Two packages of one client with service packs 24 and 28. The device paths must report 28
    // once and not repeat the controller for each package.
    db.insert("simInstalledPackages", {{"id", 1}, {"ClientId", 30}, {"simPackageID", 1}, {"HighestSP", 24}});
    db.insert("simInstalledPackages", {{"id", 2}, {"ClientId", 30}, {"simPackageID", 2}, {"HighestSP", 28}});
    // The third value fills both LibraryEnabled and LibrarySoftState, so library 4 is off in both.
    // Library 3 is the one of type 10, for which the XML list reports RP stores.
    for (auto [id, type, enabled] : {std::tuple{1, 3, 1}, {2, 3, 1}, {3, 10, 1}, {4, 3, 0}, {5, 3, 1}}) {
      db.insert("MMLibrary", {{"LibraryId", id}, {"LibraryName", "lib" + n(id)}, {"LibraryTypeId", type},
                              {"LibraryEnabled", enabled}, {"LibrarySoftState", enabled}});
    }
    db.insert("MMMasterPool", {{"MasterPoolId", 1}, {"LibraryId", 1}});
    // The limits 5 and 2 differ so that the controller list shows which pool was matched: agent 30
    // reads "71/5" and agent 10 reads "72/2".
    db.insert("MMDrivePool", {{"DrivePoolId", 71}, {"MasterPoolId", 1}, {"ClientId", 30}, {"MaxDrivesToSwitch", 5}});
    db.insert("MMDrivePool", {{"DrivePoolId", 72}, {"MasterPoolId", 1}, {"ClientId", 10}, {"MaxDrivesToSwitch", 2}});
    db.insert("MMMediaSide", {{"MediaSideId", 1001}, {"MediaId", 501}, {"TotalSpaceMB", 1000}, {"FreeBytesMB", 400}});
    // This side has a free space figure, but mount path 102 is of type 7 and its details must give
    // -1, free space unknown, and not 1048576.
    db.insert("MMMediaSide", {{"MediaSideId", 1002}, {"MediaId", 502}, {"FreeBytesMB", 1048576}});
    db.insert("MMDrive", {{"DriveId", 61}, {"MediaId", 501}});

    device(11, "/dev/disk11");
    db.exec("UPDATE MMDevice SET DeviceTypeId = 4, UniqueId = 'uid-11', UniqueIdType = 2, LUN = 3, Attributes = 32, "
            "OfflineReason = 6 WHERE DeviceId = 11");
    device(12, "bucket-12");
    device(13, "nas-13");
    device(14, "nas-14");

    mountPath(101, 1, 2, "/mnt/mp101", 11);
    // MasterPoolId 1 is what links the mount path to drive pools 71 and 72. The -1 in
    // MaxDataToWriteMB must come back unchanged and not be turned into 0.
    db.exec("UPDATE MMMountPath SET MediaSideId = 1001, MasterPoolId = 1, MaxConcurrentWriters = 8, "
            "MagneticSpaceRsrvInMB = 50, MaxDataToWriteMB = -1, Attribute = 4194368 WHERE MountPathId = 101");
    mountPath(102, 1, 7, "cloud/mp102", 12);
    db.exec("UPDATE MMMountPath SET MediaSideId = 1002, IsOffline = 1, OfflineReason = 9 WHERE MountPathId = 102");
    // Device 0 means that no link row is written, which makes 103 the mount path for the cases
    // without device, controller or media agent.
    mountPath(103, 1, 0, "/mnt/mp103", 0);
    mountPath(301, 3, 3, "/rp/mp301", 0);
    // Device 13 has a controller that is enabled, accessible and has access type 6, so the
    // disabled library is what keeps 401 from being ready.
    mountPath(401, 4, 4, "/mnt/mp401", 13);
    mountPath(104, 5, 2, "/mnt/mp104", 14);
    mountPath(501, 5, 1, "centera://mp501", 0);

    // Controllers: id, device, client, enabled, accessible, access type, folder.
    controller(1, 11, 30, 1, 1, 6, "/mnt/mp101/ma3");
    controller(2, 11, 10, 1, 1, 2, "/mnt/mp101/ma1");
    // 0x24 is the 36 seen in the device path rows. This controller is also the one whose folder is
    // returned as the data server path.
    controller(3, 11, 20, 0, 1, 0x24, "/ds/mp101");
    // A second controller of media agent 30 on the same device. The mount path list must still
    // give that agent one row, while the controller and device path lists show both controllers.
    controller(7, 11, 30, 0, 0, 6, "/mnt/mp101/ma3-b");
    // Controller 4 is enabled but not accessible, and 5 the other way round. A check that looks
    // for each fact separately would call mount path 102 ready; the rule needs both on one
    // controller. Controllers 8 and 9 repeat this for 104.
    controller(4, 12, 10, 1, 0, 6, "bucket-12/ma1");
    controller(5, 12, 20, 0, 1, 6, "bucket-12/ma2");
    controller(6, 13, 10, 1, 1, 6, "/nas13");
    controller(8, 14, 10, 1, 0, 6, "/nas14/ma1");
    controller(9, 14, 20, 0, 1, 6, "/nas14/ma2");
    db.exec("UPDATE MMDeviceController SET DeviceControllerActive = 1, UserName = 'svc', CredentialAssocId = 900 "
            "WHERE DeviceControllerId = 1");

    db.insert("MMResource", {{"ReservationId", 1}, {"MountPathId", 101}});
    db.insert("MMResource", {{"ReservationId", 2}, {"MountPathId", 101}});
    // The job id is split into two words: high 1 and low 5 make 4294967296 + 5 = 4294967301, the
    // number in the folded job list.
    db.insert("MMResourceToJob", {{"RCID", 1}, {"ReservationId", 1}, {"JobId_h", 1}, {"JobId_l", 5}, {"InUse", 1},
                                  {"Priority", 3}, {"ReserveBitMask", 2}, {"ReleaseTime", 100},
                                  {"LogicalReleased", 1}});
    // No high word is given, so the id is just 7. In the folded list it comes before 4294967301
    // although its reservation is the second; sorted as text, the order would be reversed.
    db.insert("MMResourceToJob", {{"RCID", 2}, {"ReservationId", 2}, {"JobId_l", 7}});

    db.insert("APP_Credentials", {{"credentialId", 5}, {"credentialName", "cloud-account"}});
    db.insert("APP_Credentials", {{"credentialId", 6}, {"credentialName", "nas-account"}});
    // Two separate routes to a credential. Association 900 is named by controller 1 and gives the
    // device path its nas-account; 901 is tied to mount path 101 by entity type and id and gives
    // the details their cloud-account.
    db.insert("APP_CredentialAssoc", {{"assocId", 900}, {"credentialId", 6}, {"entityType", 0}, {"entityId", 1}});
    db.insert("APP_CredentialAssoc", {{"assocId", 901}, {"credentialId", 5}, {"entityType", 52}, {"entityId", 101}});

    db.insert("MMRPStore", {{"RPStoreId", 77}, {"MountPathId", 301}, {"MinSpacePerRPStoreGB", 10},
                            {"MaxSpacePerRPStoreGB", 100}});
    // Mount path 103 lies in library 1, which is not of type 10, so this store must be ignored and
    // the XML list must read "rp 0 0-0" for it.
    db.insert("MMRPStore", {{"RPStoreId", 78}, {"MountPathId", 103}, {"MinSpacePerRPStoreGB", 1}});
    db.insert("MMCenteraCluster", {{"CenteraClusterId", 1}, {"MountPathId", 501}, {"ClusterId", "C-1"},
                                   {"HostName", "centera1.example"}, {"Port", 3218}, {"FreeSpace", 500},
                                   {"Capacity", 1000}, {"FriendlyName", "Primary"}});
    // Port is left out here, so the host name must come back alone, without a colon or a zero
    // behind it.
    db.insert("MMCenteraCluster", {{"CenteraClusterId", 2}, {"MountPathId", 501}, {"ClusterId", "C-2"},
                                   {"HostName", "centera2.example"}, {"FreeSpace", 5}, {"Capacity", 10},
                                   {"FriendlyName", "Secondary"}});
    db.insert("MMFerroluxStorage", {{"MountPathId", 102}, {"DeviceId", 12}, {"LicenseType", 2},
                                    {"RegionName", "eu-west"}, {"RegionDisplayName", "Europe West"},
                                    {"StorageClass", 3}, {"Replication", 1}, {"CredentialId", 5},
                                    {"Container", "bucket"}, {"StorageAccount", "acct"}, {"ApplicationId", "app"}});
  }

  void client(int id, const std::string& name, const std::string& display) {
    // The host name is derived from the client name, so "ma1" is expected back as "ma1.example".
    db.insert("APP_Client",
              {{"id", id}, {"name", name}, {"net_hostname", name + ".example"}, {"displayName", display}});
  }
  void device(int id, const std::string& name) {
    db.insert("MMDevice", {{"DeviceId", id}, {"DeviceName", name}, {"DeviceEnabled", 1}});
  }
  void mountPath(int id, int library, int type, const std::string& name, int deviceId) {
    db.insert("MMMountPath", {{"MountPathId", id}, {"MountPathName", name}, {"LibraryId", library},
                              {"MountPathTypeId", type}, {"IsEnabled", 1}});
    // The device belongs to a mount path through this link table and not through a column of the
    // mount path, so a mount path without device is one without a link row.
    if (deviceId != 0) db.insert("MMMountPathToStorageDevice", {{"MountPathId", id}, {"DeviceId", deviceId}});
  }
  void controller(int id, int deviceId, int clientId, int enabled, int accessible, int accessType,
                  const std::string& folder) {
    db.insert("MMDeviceController", {{"DeviceControllerId", id}, {"DeviceId", deviceId}, {"ClientId", clientId},
                                     {"DeviceControllerEnabled", enabled}, {"DeviceAccessible", accessible},
                                     {"DeviceAccessType", accessType}, {"Folder", folder}});
  }
};

// One text per row: what each family's cases compare.
Rows listRows(int library) {
  // Each call makes its own binding, so no row or input of an earlier case can carry over into the
  // next one.
  MMS2getMountPathListForLib list(nullptr);
  list.setIsolationType(4);
  list.setValues(library);
  return readRows(list, [](const MMS2getMountPathListForLib_t& r) {
    return n(r.o_mountPathId) + " " + n(r.o_clientId) + " " + r.o_clientName + " " + r.o_net_HostName;
  });
}

// Builds the same text as listRows, so the unfiltered result for media agent 0 can be compared
// with the very same expected rows.
Rows listRowsOfMediaAgent(int library, int mediaAgent) {
  MMS2getMountPathListForLibAndMA list(nullptr);
  list.setIsolationType(4);
  list.setValues(library, mediaAgent);
  return readRows(list, [](const MMS2getMountPathListForLibAndMA_t& r) {
    return n(r.o_mountPathId) + " " + n(r.o_clientId) + " " + r.o_clientName + " " + r.o_net_HostName;
  });
}

Rows xmlListRows(int library) {
  MMGetMountPathListWC list(nullptr);
  list.setValues(library);
  // Job and agent lists are pointers that may be null and go through orNull; the names are arrays
  // and can be appended directly.
  return readRows(list, [](const MMGetMountPathListWC_t& r) {
    return n(r.o_mountPathId) + " " + r.o_mountPathName + " type " + n(r.o_mountPathType) + " device " +
           n(r.o_deviceId) + " " + r.o_deviceName + " online " + n(r.o_isOnline) + " jobs " +
           orNull(r.o_jobIdList) + " agents " + orNull(r.o_maNameList) + " rp " + n(r.o_rpStoreId) + " " +
           n(r.o_minspacePerRPStoreGB) + "-" + n(r.o_maxspacePerRPStoreGB) + " log " + n(r.o_MPUsedForLogCaching) +
           " reason " + n(r.o_MountPathOfflineReason) + " device offline " + n(r.o_isDeviceOrControllersOffline);
  });
}

// The two digits after "ready" are readiness and readiness to write: "10" is a mount path that can
// be read but not written. A 0 for library or mount path leaves that input out, and 0 for both
// finds nothing.
Rows detailRows(int library, int mountPath) {
  MMGetMountPathDetails details(nullptr);
  details.setValues(library, mountPath);
  return readRows(details, [](const MMGetMountPathDetails_t& r) {
    return n(r.o_mountPathId) + " ready " + n(r.o_isReady) + n(r.o_isReadyToWrite) + " free " + n(r.o_freeSpaceMB);
  });
}

Rows controllerRows(int mountPath, int type) {
  MMS2GetDeviceControllerInfo controllers(nullptr);
  controllers.setIsolationType(4);
  controllers.setValues(mountPath, type);
  // The three digits after "state" are active, enabled and accessible, so "011" is a controller
  // that is usable but not the active one. The last pair is the drive pool and its writer limit,
  // 0/0 without a pool.
  return readRows(controllers, [](const MMS2GetDeviceControllerInfo_t& r) {
    return n(r.o_DeviceControllerId) + " " + n(r.o_ClientId) + "/" + n(r.o_MMHostId) + " " + r.o_ClientName +
           " device " + n(r.o_DeviceId) + " " + r.o_DeviceName + " state " + n(r.o_IsDeviceControllerActive) +
           n(r.o_IsDeviceControllerEnabled) + n(r.o_IsDeviceAccessible) + " " + r.o_Path + " pool " +
           n(r.o_drivePoolId) + "/" + n(r.o_maxWriters);
  });
}

Rows clusterRows(int mountPath) {
  MMS2GetCenteraClusterInfo clusters(nullptr);
  clusters.setValues(mountPath);
  return readRows(clusters, [](const MMS2GetCenteraClusterInfo_t& r) {
    return std::string(r.ClusterId) + " " + r.NetHostName + " " + n(r.FreeSpace) + "/" + n(r.Capacity) + " " +
           r.CenteraFriendlyName;
  });
}

Rows cloudStorage(int deviceId, int mountPath) {
  MMGetFerroluxStorage storage(nullptr);
  // Just the device and mount path inputs vary; the other three stay 0. When both are given they
  // must belong together, so device 12 with mount path 101 finds nothing.
  storage.setValues(deviceId, 0, 0, mountPath, 0);
  const int code = getOneRow(&storage, false, -1, 0);
  // A failed fetch becomes a text of its own, so the cases for no row and for a row share one
  // result type.
  if (code != 0) return {"code " + n(code)};
  const MMGetFerroluxStorage_t& r = *storage.getDataPtr();
  return {n(r.o_deviceId) + " licence " + n(r.o_licenseType) + " " + r.o_regionName + " (" + r.o_regionDisplayName +
          ") class " + n(r.o_storageClass) + " replication " + n(r.o_replication) + " credential " +
          n(r.o_credentialId) + " " + r.o_container + " " + r.o_storageAccount + " " + r.o_applicationId};
}

// The result of the first fetch of X with inputs IN, and the count it leaves.
template <typename X, typename... In>
Rows firstFetch(In... in) {
  // X is named by the caller and the input types are deduced, so one function serves bindings with
  // one or two inputs. The count starts at 0 and must still be 0 after a fetch that finds no row.
  X list(nullptr);
  list.setValues(in...);
  int count = 0;
  const int code = getNextRow(&list, &count, -1, 0);
  return {"code " + n(code) + " count " + n(count)};
}

// Rows of one mount path stand together, in client order. Mount path 101 has four controllers but
// three rows, since agent 30 counts once. The last text ends in two spaces: client 0 followed by
// two empty names.
const Rows kLibrary1 = {"101 10 ma1 ma1.example", "101 20 ma2 ma2.example", "101 30 ma3 ma3.example",
                        "102 10 ma1 ma1.example", "102 20 ma2 ma2.example", "103 0  "};
// Rows follow the controller id, not the media agent, so agent 30 appears first and last. Disabled
// and inaccessible controllers are kept, and agent 20 has neither host nor pool.
const Rows kControllers101 = {"1 30/30 ma3 device 11 /dev/disk11 state 111 /mnt/mp101/ma3 pool 71/5",
                              "2 10/10 ma1 device 11 /dev/disk11 state 011 /mnt/mp101/ma1 pool 72/2",
                              "3 20/0 ma2 device 11 /dev/disk11 state 001 /ds/mp101 pool 0/0",
                              "7 30/30 ma3 device 11 /dev/disk11 state 000 /mnt/mp101/ma3-b pool 71/5"};
// Shared by the three lookups that must agree: by mount path, by device and by both.
const Rows kCloudStorage102 = {"12 licence 2 eu-west (Europe West) class 3 replication 1 credential 5 bucket acct app"};

// The runner is a plain function pointer, so a case's lambda may not capture anything; its
// arguments have to be written inside it.
struct BodyCase {
  const char* what;
  Rows (*run)();
  Rows expected;
};

// Copies kLibrary1, kControllers101 and kCloudStorage102 while it is initialized. Objects at
// namespace scope in one source file are initialized in the order they are defined, so those three
// must stay above this table, or the copies would be taken from vectors not yet built.
const BodyCase kBodyCases[] = {
    {"a mount path reached by three media agents: consecutive rows, client order, one row without media agent",
     [] { return listRows(1); }, kLibrary1},
    {"one media agent's rows", [] { return listRowsOfMediaAgent(1, 20); },
     {"101 20 ma2 ma2.example", "102 20 ma2 ma2.example"}},
    {"media agent 0 keeps every row", [] { return listRowsOfMediaAgent(1, 0); }, kLibrary1},
    {"a media agent that reaches nothing", [] { return listRowsOfMediaAgent(1, 99); }, {}},
    {"library without mount paths: list", [] { return firstFetch<MMS2getMountPathListForLib>(2); },
     {"code 100 count 0"}},
    {"library without mount paths: list of a media agent",
     [] { return firstFetch<MMS2getMountPathListForLibAndMA>(2, 0); }, {"code 100 count 0"}},
    {"library without mount paths: XML list", [] { return firstFetch<MMGetMountPathListWC>(2); },
     {"code 100 count 0"}},
    {"library without mount paths: details", [] { return firstFetch<MMGetMountPathDetails>(2, 0); },
     {"code 100 count 0"}},
    {"XML list: one row per mount path, folded jobs and agents, null when none, no RP store outside type 10",
     [] { return xmlListRows(1); },
     {"101 /mnt/mp101 type 2 device 11 /dev/disk11 online 1 jobs '7,4294967301' agents 'ma1,ma2,ma3' rp 0 0-0 "
      "log 1 reason 0 device offline 0",
      "102 cloud/mp102 type 7 device 12 bucket-12 online 0 jobs null agents 'ma1,ma2' rp 0 0-0 log 0 reason 9 "
      "device offline 1",
      "103 /mnt/mp103 type 0 device 0  online 1 jobs null agents null rp 0 0-0 log 0 reason 0 device offline 0"}},
    {"XML list of an RP store library", [] { return xmlListRows(3); },
     {"301 /rp/mp301 type 3 device 0  online 1 jobs null agents null rp 77 10-100 log 0 reason 0 device offline 0"}},
    {"details of a library: ready to write, a type 7 with unknown free space, no device",
     [] { return detailRows(1, 0); }, {"101 ready 11 free 400", "102 ready 00 free -1", "103 ready 00 free 0"}},
    {"details of one mount path", [] { return detailRows(0, 102); }, {"102 ready 00 free -1"}},
    {"details of neither", [] { return detailRows(0, 0); }, {}},
    {"details of a mount path in its library", [] { return detailRows(1, 101); }, {"101 ready 11 free 400"}},
    {"details of a mount path in another library", [] { return detailRows(3, 101); }, {}},
    {"no controller both enabled and accessible: not ready", [] { return detailRows(0, 104); },
     {"104 ready 00 free 0"}},
    {"library offline: not ready", [] { return detailRows(0, 401); }, {"401 ready 00 free 0"}},
    {"controllers of a mount path's device, media agent 30's drive pool of the master pool",
     [] { return controllerRows(101, 2); }, kControllers101},
    {"type 4 gives the controllers of the mount path's own type", [] { return controllerRows(101, 4); },
     kControllers101},
    {"no device, no controller", [] { return controllerRows(103, 0); }, {}},
    {"Centera clusters: host:port, and host alone without a port", [] { return clusterRows(501); },
     {"C-1 centera1.example:3218 500/1000 Primary", "C-2 centera2.example 5/10 Secondary"}},
    {"cloud storage by mount path", [] { return cloudStorage(0, 102); }, kCloudStorage102},
    {"cloud storage by device", [] { return cloudStorage(12, 0); }, kCloudStorage102},
    {"cloud storage by both ids", [] { return cloudStorage(12, 102); }, kCloudStorage102},
    {"cloud storage by ids that do not go together", [] { return cloudStorage(12, 101); }, {"code 100"}},
    {"no cloud storage behind the mount path", [] { return cloudStorage(0, 101); }, {"code 100"}},
    {"no cloud storage behind the device", [] { return cloudStorage(11, 0); }, {"code 100"}},
    {"neither id", [] { return cloudStorage(0, 0); }, {"code 100"}},
};

TEST_F(MountPathBodies, AnswerEachCaseOnBothBases) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // The cases only read, so they can share one SetUp and run in any order on either base. A case
    // that changed data would alter the results of those after it and of the second base.
    for (const BodyCase& c : kBodyCases) {
      EXPECT_EQ(c.run(), c.expected) << c.what << (newBase ? " (new base)" : " (old base)");
    }
  }
}

TEST_F(MountPathBodies, ListRowCarriesTheMountPathsStateSpaceReservationAndDevice) {
  MMS2getMountPathListForLib list(nullptr);
  list.setValues(1);
  int count = 0;
  // Fetches a single row, and by the list's order that is mount path 101 for media agent 10, which
  // decides the base folder expected below.
  ASSERT_EQ(getNextRow(&list, &count, -1, 0), 0);
  const MMS2getMountPathListForLib_t& r = *list.getDataPtr();
  EXPECT_EQ(r.o_mountPathId, 101);
  EXPECT_STREQ(r.o_mountPathName, "/mnt/mp101");
  EXPECT_STREQ(r.o_baseFolder, "/mnt/mp101/ma1");  // the folder of media agent 10's controller
  EXPECT_EQ(r.o_isEnabled, 1);
  EXPECT_EQ(r.o_isOffline, 0);
  EXPECT_EQ(r.o_freeBytesMB, 400);
  EXPECT_EQ(r.o_totalSpaceMB, 1000);
  EXPECT_EQ(r.o_mountPathType, 2);
  // The medium comes from the mount path's media side 1001, and drive 61 is the drive that holds
  // medium 501; space figures are read from the same side.
  EXPECT_EQ(r.o_mediaId, 501);
  EXPECT_EQ(r.o_driveId, 61);
  EXPECT_EQ(r.o_deviceTypeId, 4);
  // The first reservation's job: high word 1, low word 5.
  EXPECT_EQ(r.o_jobId, (1LL << 32) + 5);
  EXPECT_EQ(r.o_InUse, 1);
  EXPECT_EQ(r.o_Priority, 3);
  EXPECT_EQ(r.o_ReserveBitMask, 2);
  EXPECT_EQ(r.o_ReleaseTime, 100);
  EXPECT_EQ(r.o_LogicalRelease, 1);
  EXPECT_EQ(r.o_reseveSpaceInMB, 50);
  EXPECT_EQ(r.o_maxDataToWriteInMB, -1);
  EXPECT_EQ(r.o_MPUsedForLogCaching, 1);
  ASSERT_EQ(getNextRow(&list, &count, -1, 0), 0);
  EXPECT_EQ(list.getDataPtr()->o_jobId, (1LL << 32) + 5);  // every row of the mount path
  // The count goes up by one with each fetched row, so it is 2 after two fetches although the list
  // has six rows.
  EXPECT_EQ(count, 2);
}

TEST_F(MountPathBodies, DetailRowOfAMountPath) {
  MMGetMountPathDetails details(nullptr);
  // Library 0 looks the mount path up by its id alone; the row then supplies library 1.
  details.setValues(0, 101);
  ASSERT_EQ(getOneRow(&details, false, -1, 0), 0);
  const MMGetMountPathDetails_t& r = *details.getDataPtr();
  EXPECT_EQ(r.o_libraryId, 1);
  EXPECT_EQ(r.o_maxConcurrentWriters, 8);
  EXPECT_EQ(r.o_mountPathTypeId, 2);
  EXPECT_EQ(r.o_attribute, 4194368);
  EXPECT_EQ(r.o_reserveSpaceMB, 50);
  EXPECT_EQ(r.o_maxDataToWriteMB, -1);
  EXPECT_EQ(r.o_deviceId, 11);
  EXPECT_EQ(r.o_deviceTypeId, 4);
  EXPECT_EQ(r.o_isDeviceEnabled, 1);
  EXPECT_EQ(r.o_isDeviceBroken, 0);
  EXPECT_EQ(r.o_totalSpaceMB, 1000);
  EXPECT_EQ(r.o_isLibraryOnline, 1);
  EXPECT_EQ(r.o_isAnyDeviceControllerEnabled, 1);
  EXPECT_EQ(r.o_isAnyDeviceControllerHasWriteAccess, 1);
  // Controller 1 satisfies this by itself, being enabled with access type 6. Controller 7 has the
  // same access type but is disabled.
  EXPECT_EQ(r.o_isAnyDeviceControllerHasWriteAccessAndEnabled, 1);
  EXPECT_EQ(r.o_isAnyDeviceControllerPowerManaged, 1);  // media agent 30
  EXPECT_EQ(r.o_isAnyDeviceControllerHasWriteAccessAndPowerManaged, 1);
  EXPECT_EQ(r.o_isDeviceControllerExists, 1);
  EXPECT_EQ(r.o_credentialId, 5);
  EXPECT_STREQ(r.o_credentialName, "cloud-account");

  // A second binding is used so that the zeros and the empty name cannot be left over from, or
  // hidden by, the row of mount path 101.
  MMGetMountPathDetails none(nullptr);
  none.setValues(0, 103);
  ASSERT_EQ(getOneRow(&none, false, -1, 0), 0);
  EXPECT_EQ(none.getDataPtr()->o_isDeviceControllerExists, 0);
  EXPECT_EQ(none.getDataPtr()->o_credentialId, 0);
  EXPECT_STREQ(none.getDataPtr()->o_credentialName, "");
}

// The one readiness rule, changed one fact at a time from a mount path that
// is ready to write.
TEST_F(MountPathBodies, ReadinessNeedsEveryPartOfTheRule) {
  // A case is a list of statements applied to a ready mount path and the two digits expected
  // afterwards, readiness first and readiness to write second.
  struct Case {
    const char* what;
    std::vector<std::string> changes;
    const char* readyAndWrite;
  };
  // Most cases break one fact and lose both digits. Write access is different: without it the
  // mount path stays ready, "10". In the third case controller 8 is usable but lacks write access,
  // while 9 has it but is not accessible, so the two may not be added together to give "11".
  const Case cases[] = {
      {"ready to write", {}, "11"},
      {"no controller with write access", {"UPDATE MMDeviceController SET DeviceAccessType = 2 WHERE DeviceId = 14"},
       "10"},
      {"write access only on a controller that is not accessible",
       {"UPDATE MMDeviceController SET DeviceAccessType = 2 WHERE DeviceControllerId = 8",
        "UPDATE MMDeviceController SET DeviceControllerEnabled = 1, DeviceAccessible = 0 WHERE DeviceControllerId = 9"},
       "10"},
      {"mount path disabled", {"UPDATE MMMountPath SET IsEnabled = 0 WHERE MountPathId = 104"}, "00"},
      {"mount path offline", {"UPDATE MMMountPath SET IsOffline = 1 WHERE MountPathId = 104"}, "00"},
      {"device disabled", {"UPDATE MMDevice SET DeviceEnabled = 0 WHERE DeviceId = 14"}, "00"},
      {"device broken", {"UPDATE MMDevice SET DeviceBroken = 1 WHERE DeviceId = 14"}, "00"},
      {"library offline", {"UPDATE MMLibrary SET LibraryEnabled = 0 WHERE LibraryId = 5"}, "00"},
      {"controllers enabled or accessible, none both",
       {"UPDATE MMDeviceController SET DeviceAccessible = 0 WHERE DeviceControllerId = 8"}, "00"},
  };
  for (const Case& c : cases) {
    // From the fixture's mount path 104: controller 8 made accessible.
    db.exec("UPDATE MMMountPath SET IsEnabled = 1, IsOffline = 0 WHERE MountPathId = 104");
    // These updates reset every column that the cases change, so each case starts from the same
    // ready state. A new case that touches another column needs that column reset here too.
    db.exec("UPDATE MMDevice SET DeviceEnabled = 1, DeviceBroken = 0 WHERE DeviceId = 14");
    db.exec("UPDATE MMLibrary SET LibraryEnabled = 1 WHERE LibraryId = 5");
    // The comparison yields 1 for controller 8 and 0 for controller 9, so one statement enables
    // the first and disables the second. The last case then takes accessibility from 8, leaving 8
    // enabled only and 9 accessible only.
    db.exec("UPDATE MMDeviceController SET DeviceControllerEnabled = (DeviceControllerId = 8), DeviceAccessible = 1, "
            "DeviceAccessType = 6 WHERE DeviceId = 14");
    // Runs after the reset and in the listed order; the first case has no changes and so checks
    // the reset itself.
    for (const std::string& change : c.changes) db.exec(change);
    // Free space is 0 throughout because mount path 104 has no media side.
    EXPECT_EQ(detailRows(0, 104), Rows{"104 ready " + std::string(c.readyAndWrite) + " free 0"}) << c.what;
  }
}

TEST_F(MountPathBodies, DeviceOfAMountPathInOneRowAndNoneWithoutDevice) {
  // Mount path 101 is of type 2, yet the three type inputs must all lead to the same device 11.
  for (int type : {2, 4, 0}) {
    MMS2GetDeviceInfo info(nullptr);
    info.setIsolationType(4);
    info.setValues(101, type);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0) << type;
    const MMS2GetDeviceInfo_t& r = *info.getDataPtr();
    EXPECT_STREQ(r.o_DeviceAliasName, "/dev/disk11");
    EXPECT_EQ(r.o_IsDeviceEnabled, 1);
    EXPECT_EQ(r.o_DeviceId, 11);
    EXPECT_EQ(r.o_IsDeviceBroken, 0);
    EXPECT_EQ(r.o_DeviceOfflineReason, 6);
    // Capacity and free space are not columns set on the device; the values 1000 and 400 are those
    // of the mount path's media side 1001.
    EXPECT_EQ(r.o_TotalCapacity, 1000);
    EXPECT_EQ(r.o_FreeSpaceCapacity, 400);
    EXPECT_STREQ(r.o_UniqueId, "uid-11");
    EXPECT_EQ(r.o_UniqueIdType, 2);
    EXPECT_EQ(r.o_LUN, 3);
    EXPECT_STREQ(r.o_FSType, "");
    EXPECT_EQ(r.o_DeviceAttributes, 32);
  }
  // Two mount paths without a device link and one that does not exist give the same answer, no
  // row, so a caller cannot tell them apart by the code.
  for (int mountPath : {103, 501, 999}) {
    MMS2GetDeviceInfo info(nullptr);
    info.setValues(mountPath, 2);
    EXPECT_EQ(getOneRow(&info, false, -1, 0), 100) << mountPath;
  }
}

TEST_F(MountPathBodies, DevicePathsOnePerControllerInControllerOrder) {
  MMS2GetDevicePathsForMountPath paths(nullptr);
  paths.setIsolationType(4);
  paths.setValues(101);
  const Rows rows = readRows(paths, [](const MMS2GetDevicePathsForMountPath_t& r) {
    // The text carries all the fields of a row, with user and data server path in quotes so that
    // empty ones stay visible.
    return n(r.deviceControllerId) + " " + n(r.deviceControllerActive) + n(r.deviceControllerEnabled) +
           n(r.deviceAccessible) + " " + n(r.MAClientId) + " " + r.MAClientName + " (" + r.MADisplayName + ") " +
           r.deviceControllerPath + " user '" + r.deviceControllerUser + "' access " + n(r.readWriteAccess) +
           " sp " + n(r.servicePack) + " data server '" + r.dataServerPath + "' device " + n(r.deviceId) +
           " credential " + n(r.credentialId) + " " + r.credentialName;
  });
  // Order is by controller id, with nothing filtered out: controller 7 is listed although its
  // three state digits are 0. The service pack is 0 for agents without installed packages, and a
  // controller without a credential association ends in credential 0 and an empty name, hence the
  // trailing space.
  EXPECT_EQ(rows, (Rows{
                      "1 111 30 ma3 (Media Agent 3) /mnt/mp101/ma3 user 'svc' access 6 sp 28 data server '' "
                      "device 11 credential 6 nas-account",
                      "2 011 10 ma1 (Media Agent 1) /mnt/mp101/ma1 user '' access 2 sp 0 data server '' device 11 "
                      "credential 0 ",
                      "3 001 20 ma2 (Media Agent 2) /ds/mp101 user '' access 36 sp 0 data server '/ds/mp101' "
                      "device 11 credential 0 ",
                      "7 000 30 ma3 (Media Agent 3) /mnt/mp101/ma3-b user '' access 6 sp 28 data server '' "
                      "device 11 credential 0 ",
                  }));
  MMS2GetDevicePathsForMountPath none(nullptr);
  none.setValues(103);
  EXPECT_EQ(readRows(none, [](const MMS2GetDevicePathsForMountPath_t& r) { return r.deviceControllerId; }).size(),
            0u);
}

// Names at the widths of their columns: 4,096 characters for mount path and
// device names, 1,020 for the national names, each read whole; one more
// character is cut off.
TEST_F(MountPathBodies, NamesFillTheirArrays) {
  // The first pass fills the columns exactly and the second is one character over; both must read
  // 4,096 and 1,020, so the overlong name is cut and the fetch still succeeds. A length of 4,096
  // also means the array has room for the ending zero beyond it.
  for (size_t extra : {0u, 1u}) {
    const std::string path(4096 + extra, 'p');
    const std::string deviceName(4096 + extra, 'd');
    const std::string national(1020 + extra, 'n');
    db.exec("UPDATE MMMountPath SET MountPathName = ?1 WHERE MountPathId = 101", {path});
    db.exec("UPDATE MMDevice SET DeviceName = ?1 WHERE DeviceId = 11", {deviceName});
    // No WHERE clause, because two credentials are read below: number 5 through the mount path's
    // details and number 6 through the device path.
    db.exec("UPDATE APP_Credentials SET credentialName = ?1", {national});
    // Media agent 30 is the one behind controller 1, the first device path row, which is the row
    // read for the display name below.
    db.exec("UPDATE APP_Client SET displayName = ?1 WHERE id = 30", {national});

    MMS2getMountPathListForLib list(nullptr);
    list.setValues(1);
    // The first row belongs to mount path 101, the one whose name was lengthened.
    EXPECT_EQ(readRows(list, [](const MMS2getMountPathListForLib_t& r) { return strlen(r.o_mountPathName); })[0],
              4096u);
    MMGetMountPathListWC xml(nullptr);
    xml.setValues(1);
    const auto names = readRows(xml, [](const MMGetMountPathListWC_t& r) {
      return std::to_string(strlen(r.o_mountPathName)) + " " + std::to_string(strlen(r.o_deviceName));
    });
    EXPECT_EQ(names[0], "4096 4096");
    MMGetMountPathDetails details(nullptr);
    details.setValues(0, 101);
    ASSERT_EQ(getOneRow(&details, false, -1, 0), 0);
    EXPECT_EQ(strlen(details.getDataPtr()->o_credentialName), 1020u);
    MMS2GetDevicePathsForMountPath paths(nullptr);
    paths.setValues(101);
    // One fetch is enough: controller 1 comes first, and it is the controller that has both the
    // credential association and the long display name.
    ASSERT_EQ(getOneRow(&paths, false, -1, 0), 0);
    EXPECT_EQ(strlen(paths.getDataPtr()->credentialName), 1020u);
    EXPECT_EQ(strlen(paths.getDataPtr()->MADisplayName), 1020u);
  }
}

}  // namespace
