// The small database of the move check tests and the helpers that send
// their requests.
//
//   operating systems: 1 Windows, 2 Unix;
//   clients 11 "ma11" and 12 "ma12" (Unix, release 16, media agents),
//   13 "win13" (Windows), 14 "ds14" (a data server media agent);
//   library 1 "Disk Lib" with mount path 1 "MP1" (media side 100, a volume
//   holding backup data) on device 11, seen by ma11 at "/data" (all access
//   bits), ma12 at "/mnt/x" (write access) and ds14 (data server);
//   mount path 2 "MP2" with no controller; mount path 3 "MP3" seen only by
//   ds14.
//   The sleep is replaced by one that advances the replaced clock, so a
//   wait of minutes runs at once; a test may add its own step to it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HostCallFixture.h"
#include "platform/db/Database.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "platform/sys/WallClock.h"
#include "platform/sys/ZuSleep.h"
#include "support/TestDb.h"

namespace mm::test {

class MoveChecksTest : public DbTest {
 public:
  static constexpr int kUser = 1;
  static constexpr int kMa11 = 11;
  static constexpr int kMa12 = 12;
  static constexpr int kWin13 = 13;
  static constexpr int kDataServer14 = 14;
  static constexpr int kAdmin = 1;
  static constexpr int kViewer = 3;

  static void addRows(TestDb& db) {
    db.insert("simOperatingSystem", {{"id", 1}, {"OSName", std::string("Windows")}, {"OSType", 1}});
    db.insert("simOperatingSystem", {{"id", 2}, {"OSName", std::string("Linux")}, {"OSType", 2}});
    struct Client {
      int id;
      const char* name;
      int os;
    };
    for (const Client& c : {Client{kMa11, "ma11", 2}, Client{kMa12, "ma12", 2}, Client{kWin13, "win13", 1},
                            Client{kDataServer14, "ds14", 2}}) {
      db.insert("APP_Client", {{"id", c.id}, {"name", std::string(c.name)},
                               {"displayName", std::string(c.name) + " display"},
                               {"simOperatingSystemId", c.os}, {"releaseId", 16}});
      db.insert("MMHost", {{"ClientId", c.id}, {"MMHostSoftState", 1}, {"MMHostEnabled", 1}});
    }
    db.insert("MMLibrary", {{"LibraryId", 1}, {"LibraryName", std::string("lib1")}, {"AliasName", std::string("Disk Lib")}});
    for (int id : {1, 2, 3}) {
      db.insert("MMMountPath", {{"MountPathId", id}, {"MountPathName", "MP" + std::to_string(id)}, {"LibraryId", 1},
                                {"MediaSideId", 99 + id}});
      db.insert("MMDevice", {{"DeviceId", 10 + id}, {"DeviceName", "dev" + std::to_string(id)}});
      db.insert("MMMountPathToStorageDevice", {{"MountPathId", id}, {"DeviceId", 10 + id}});
    }
    db.insert("MMMediaSide", {{"MediaSideId", 100}, {"LastBackupTime", 1700000000}});
    db.insert("MMVolume", {{"VolumeId", 1000}, {"MediaSideId", 100}, {"Attributes", 0}, {"SIDBStoreId", 5},
                           {"CurrMountPathId", 1}});
    struct Controller {
      int id;
      int device;
      int client;
      const char* folder;
      int access;
      int enabled;
    };
    for (const Controller& c : {Controller{1, 11, kMa12, "/mnt/x", 2, 1}, Controller{2, 11, kMa11, "/data", 14, 1},
                                Controller{3, 11, kDataServer14, "/ds", 0x10, 1},
                                Controller{4, 13, kDataServer14, "/ds", 0x20, 1}}) {
      db.insert("MMDeviceController", {{"DeviceControllerId", c.id}, {"DeviceId", c.device}, {"ClientId", c.client},
                                       {"Folder", std::string(c.folder)}, {"DeviceAccessType", c.access},
                                       {"DeviceControllerEnabled", c.enabled}});
    }
  }

  // The partition move rows: users 1 (the administrator) and 3 (no right);
  // store 5 "DDB5" of storage policy 3 "SP3", copy 8 "Primary"; its
  // partition 50 on ma11 in access path 60 "/ddb/p50" (cache 70, pool 80);
  // both media agents at service pack 14, installed in /opt/app; storage
  // policy 1 "Default" for new DDB backup subclients.
  static void addMoveRows(TestDb& db) {
    EXPECT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "1"), 0);
    db.insert("SecUsers", {{"UserId", kAdmin}, {"UserName", std::string("admin")}});
    db.insert("SecUsers", {{"UserId", kViewer}, {"UserName", std::string("viewer")}});
    db.insert("archGroup", {{"id", 3}, {"name", std::string("SP3")}, {"defaultCopy", 8}});
    db.insert("archGroupCopy", {{"id", 8}, {"archGroupId", 3}, {"name", std::string("Primary")}});
    db.insert("archCopySIDBStore", {{"CopyId", 8}, {"SIDBStoreId", 5}});
    db.insert("IdxSIDBStore", {{"SIDBStoreId", 5}, {"SIDBStoreAliasName", std::string("DDB5")}, {"DomionId", 2},
                               {"ClientId", kMa11}, {"FirstBackupTime", 1}, {"Version", 1}});
    db.insert("IdxPool", {{"IdxPoolId", 80}});
    db.insert("IdxCache", {{"IdxCacheId", 70}, {"IdxPoolId", 80}});
    db.insert("IdxAccessPath", {{"IdxAccessPathId", 60}, {"IdxCacheId", 70}, {"ClientId", kMa11},
                                {"Path", std::string("/ddb/p50")}});
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 5}, {"SubStoreId", 50}, {"IdxCacheId", 70}, {"IdxAccessPathId", 60},
                                  {"ClientId", kMa11}, {"FirstBackupTime", 1}, {"MaxNumOfAFsInSecFile", 256}});
    for (int client : {kMa11, kMa12}) {
      db.insert("simInstalledPackages", {{"id", client}, {"ClientId", client}, {"simPackageID", 51}, {"HighestSP", 14}});
      db.insert("APP_Platform", {{"clientId", client}, {"platformType", 2}, {"install_dir", std::string("/opt/app")}});
    }
    db.insert("archGroup", {{"id", 1}, {"name", std::string("Default")}});
  }

 protected:
  void SetUp() override {
    addRows(db);
    s_now = 1000;
    s_onSleep = nullptr;
    s_sleeps = 0;
    previousClock_ = mm::sys::setClockForTest([] { return s_now; });
    previousSleep_ = mm::sys::setSleepForTest([](unsigned long ms) {
      ++s_sleeps;
      s_now += static_cast<long long>(ms / 1000);
      if (s_onSleep) s_onSleep();
    });
  }
  void TearDown() override {
    mm::sys::setClockForTest(previousClock_);
    mm::sys::setSleepForTest(previousSleep_);
    s_onSleep = nullptr;
  }

  // The answer of the host call HANDLER to the request TEXT.
  std::string call(const char* handler, const std::string& text, long long* result = nullptr, int user = kUser) {
    const HostCallRun run = callHost(mgr, handler, user, [](MessageInfo&) {}, nullptr, 0, &text);
    if (result) *result = run.result;
    return run.text;
  }
  // Partition 50 and its access path: "partition host|access path|cache|
  // flags|path host|folder", or "none".
  std::string partitionRow() {
    const auto rows = db.rows("SELECT p.ClientId, p.IdxAccessPathId, p.IdxCacheId, p.flags, a.ClientId, a.Path "
                              "FROM IdxSIDBSubStore p JOIN IdxAccessPath a ON a.IdxAccessPathId = p.IdxAccessPathId "
                              "WHERE p.SubStoreId = 50");
    if (rows.size() != 1) return "none";
    std::string out;
    for (const auto& value : rows[0]) out += (out.empty() ? "" : "|") + mm::db::asText(value);
    return out;
  }
  template <class C>
  static C read(const std::string& text) {
    C message;
    EXPECT_EQ(message.unserialize(text), 0) << text;
    return message;
  }

  inline static long long s_now = 0;
  inline static int s_sleeps = 0;
  inline static std::function<void()> s_onSleep;

  EvMediaMgr mgr;

 private:
  mm::sys::ClockFunction previousClock_ = nullptr;
  mm::sys::SleepFunction previousSleep_ = nullptr;
};

}  // namespace mm::test
