// The global storage pools (0x0d1d6114) and a global storage pool's
// details (0x0d87f245) through the dispatcher: retention texts and rules,
// when a pool carries its library and device paths, the device path
// records (data server paths, user names without proxy passwords, drive
// pool limits, the last row's library and mount path), the libraries of a
// pool with the details of their types, the engines of the pool's policy,
// and the failures, each answered by the generic response alone.
//
// The pool, device, library, controller, mount path and engine procedures
// are replaced by the rows of the small tables below; the drive pools of
// the device controllers are real rows (controller ID: mount path and
// device ID of library 3, drive pool ID of its media agent).  One test runs
// the real library procedure to show that it leaves out a library the user
// may not see.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "libraries/LibraryViewsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/RequestUser.h"

namespace {

using mm::test::ScopedBody;

constexpr unsigned long long kPools = 0x0d1d6114;
constexpr unsigned long long kDetails = 0x0d87f245;
constexpr unsigned long kMsgDatabaseRead = 0x230001E3;

class GlobalStoragePools : public mm::test::LibraryViewsTest {
 protected:
  void SetUp() override {
    LibraryViewsTest::SetUp();
    db.exec("CREATE TABLE GspRows (Id INTEGER, Type INTEGER, Days INTEGER, Cycles INTEGER, Copies INTEGER)");
    db.exec("CREATE TABLE DevRows (Pool INTEGER, Controller INTEGER, Client INTEGER, User TEXT, Access INTEGER, "
            "LibraryId INTEGER, MountPathId INTEGER, Fail INTEGER DEFAULT 0)");
    db.exec("CREATE TABLE LibRows (LibraryId INTEGER, Type INTEGER, Enabled INTEGER, Soft INTEGER, Broken INTEGER, "
            "Barcode INTEGER, VendorId INTEGER, Silo INTEGER)");
    db.exec("CREATE TABLE CtlRows (LibraryId INTEGER, Client INTEGER, Active INTEGER, Soft INTEGER, "
            "Enabled INTEGER, Type INTEGER)");
    db.exec("CREATE TABLE MpRows (LibraryId INTEGER, Type INTEGER, Client INTEGER, Device INTEGER, "
            "LogCaching INTEGER)");
    db.exec("CREATE TABLE EngRows (Sp INTEGER, Store INTEGER)");
    pools_.emplace("MMGetGSPStoragePools",
                   "SELECT Id, 'gsp' || Id, Type, Days, Cycles, Copies, 3 FROM GspRows "
                   "WHERE ?1 = 1 AND (?2 = 0 OR Id = ?2) ORDER BY Id;");
    devices_.emplace("MMGetOneDeviceInfoForStoragePool",
                     "SELECT CASE WHEN Fail THEN abs(-9223372036854775807 - 1) ELSE Controller END, 1, 1, 1, Client, "
                     "'ma' || Client, '/path' || Controller, User, Access, 0, '/ds' || Controller, Controller + 500, "
                     "LibraryId, 'lib' || LibraryId, MountPathId, 'mp' || MountPathId, 'Media agent ' || Client "
                     "FROM DevRows WHERE ?1 = 1 AND Pool = ?2 AND ?3 = 0 ORDER BY rowid;");
    libraries_.emplace("MMGetLibListForStoragePool",
                       "SELECT LibraryId, 'lib' || LibraryId, Type, 0, Soft, Enabled, Broken, Barcode, 'V', 'M', 0, 0, "
                       "0, 4, 2, 0, NULL, Silo, 0, 1, NULL, 900, 1000, 0, '', VendorId, NULL, 0 FROM LibRows "
                       "WHERE ?1 = 1 AND ?2 = 40 AND ?3 = 0 ORDER BY rowid;");
    controllers_.emplace("MMS2GetLibraryControlProperties",
                         "SELECT rowid, 'lc', Client, 'host' || Client, Active, Soft, 1, Enabled, '', Type, 0 "
                         "FROM CtlRows WHERE LibraryId = ?1 ORDER BY rowid;");
    mountPaths_.emplace("MMS2getMountPathListForLib",
                        "SELECT rowid, 'mp', '', 1, 0, 0, 0, Type, 0, Client, 'ma' || Client, 'host' || Client, 0, 0, "
                        "0, 0, 0, 0, 0, 0, Device, 0, 0, LogCaching FROM MpRows WHERE LibraryId = ?1 ORDER BY rowid;");
    engines_.emplace("MMGetDDBEngines",
                     "SELECT 2, Store, 'store' || Store, 'alias' || Store, Sp, 'sp' || Sp, Sp + 100, 'copy', 10, 20, "
                     "30, 40, 1, 0, 5, 60, 70, 30, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                     "0, 0, 0, 0, '', 0, 0 FROM EngRows WHERE ?1 = 1 AND ?2 = 1 AND ?3 = 40 AND ?4 = 0 AND ?5 = 0 "
                     "AND ?6 = 0 ORDER BY rowid;");
  }

  void pool(int id, int type, int days, int cycles, int copies = 0) {
    db.insert("GspRows", {{"Id", id}, {"Type", type}, {"Days", days}, {"Cycles", cycles}, {"Copies", copies}});
  }
  // A device controller ID of media agent CLIENT whose drive pool allows
  // MAXDRIVES (none: no drive pool).
  void controller(int id, int client, std::optional<int> maxDrives) {
    addMountPath(id, 3, 6, client);
    if (!maxDrives) return;
    addDrivePool(id, 3, client);
    db.exec("UPDATE MMMountPath SET MasterPoolId = ?1 WHERE MountPathId = ?1", {id});
    db.exec("UPDATE MMDrivePool SET MaxDrivesToSwitch = ?2 WHERE DrivePoolId = ?1", {id, *maxDrives});
  }
  void device(int pool, int controllerId, int client, const std::string& user, int access, int library,
              int mountPath) {
    db.insert("DevRows", {{"Pool", pool}, {"Controller", controllerId}, {"Client", client}, {"User", user},
                          {"Access", access}, {"LibraryId", library}, {"MountPathId", mountPath}});
  }

  std::string run(unsigned long long code, const VLMessageBase& request, int user = kAdmin) {
    std::string text;
    EXPECT_EQ(request.serialize(text), 0);
    auto message = std::make_unique<MessageInfo>();
    mm::test::setRequestUser(*message, user);
    message->header.sequenceNumber = 77;
    EvMediaMgr::RequestScope scope(mgr, *message);
    EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(message.get(), 0, 0, 0, code, text), text.empty() ? -1 : 0);
    return text;
  }
  // The pool list for POOL (none: field 3 unset) with request field 2 at
  // NODEVICES (none: unset).
  std::string list(std::optional<long long> poolId = std::nullopt, std::optional<int> noDevices = std::nullopt) {
    EVGui::GetGSPStoragePoolsReq request;
    if (noDevices) request.setInt(2, *noDevices);
    if (poolId) {
      KvEntities::StoragePoolEntity entity;
      entity.setInt(0, *poolId);
      request.setObject(3, entity);
    }
    return run(kPools, request);
  }
  std::string details(long long poolId, int user = kAdmin) {
    EVGui::GetGSPStoragePoolDetailsReq request;
    KvEntities::StoragePoolEntity entity;
    entity.setInt(0, poolId);
    request.setObject(1, entity);
    return run(kDetails, request, user);
  }
  static std::optional<std::vector<VLMessageBase>> pools(const std::string& text) {
    EVGui::GetGSPStoragePoolsResp answer;
    if (answer.unserialize(text) != 0) return std::nullopt;
    return items(answer, 1);
  }
  static std::vector<VLMessageBase> items(const VLMessageBase& r, int field) {
    std::vector<VLMessageBase> out;
    if (const MessageList* l = r.findList(field))
      for (const VLMessageBase& item : *l) out.push_back(item);
    return out;
  }
  static std::string failure(const std::string& text) {
    KVGui::GenericResp answer;
    if (answer.unserialize(text) != 0) return "";
    return std::to_string(answer.getInt(1)) + " " + answer.getText(2);
  }
  static std::string failureOf(unsigned long id) { return "-1 " + mm::request::locText(id, 0); }

  std::optional<ScopedBody> pools_, devices_, libraries_, controllers_, mountPaths_, engines_;
};

// Retention text and rules, dependent copies, and which pools carry their
// library and device paths.
TEST_F(GlobalStoragePools, RetentionAndDevicePathsOfEachPool) {
  pool(1, 0x4000, 7, 3, 2);      // retention of the pool: rules set, no device paths
  pool(2, 0x100, -1, 0);         // retention of the copies wins over days -1
  pool(3, 0, 30, 2, 1);
  pool(4, 0, -1, 0);
  pool(5, 0x800000, 30, 2);
  const auto listed = pools(list());
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 5u);
  struct Expect {
    std::string retention;
    bool rules;
    bool devices;
  };
  const Expect expected[] = {
      {mm::request::locText(0x200001D5, 0, 7, 3), true, false},
      {mm::request::locText(0x230006AE, 0), false, true},
      {mm::request::locText(0x200001D5, 0, 30, 2), false, true},
      {mm::request::locText(0x200001D4, 0), false, true},
      {mm::request::locText(0x230006AE, 0), false, true},
  };
  for (size_t i = 0; i < listed->size(); ++i) {
    SCOPED_TRACE(i);
    const VLMessageBase& p = (*listed)[i];
    EXPECT_EQ(p.findObject(1)->getInt(0), static_cast<int>(i) + 1);
    EXPECT_EQ(p.getText(3), expected[i].retention);
    EXPECT_EQ(p.getInt(13), 3);
    const VLMessageBase* rules = p.findObject(12);
    ASSERT_NE(rules, nullptr);  // every record carries the rules, empty or not
    EXPECT_EQ(rules->isSet(2), expected[i].rules);
    EXPECT_EQ(rules->isSet(3), expected[i].rules);
    EXPECT_EQ(p.isSet(5), expected[i].devices);
  }
  EXPECT_EQ((*listed)[0].findObject(12)->getInt(2), 7);
  EXPECT_EQ((*listed)[0].findObject(12)->getInt(3), 3);
  EXPECT_EQ((*listed)[0].getInt(4), 2);
  EXPECT_EQ((*listed)[0].getInt(2), 0x4000);
  // A pool without device rows: references 0 and "", an empty list.
  const VLMessageBase* none = (*listed)[3].findObject(5);
  EXPECT_EQ(none->findObject(1)->getInt(0), 0);
  EXPECT_EQ(none->findObject(1)->getText(1), "");
  EXPECT_EQ(none->findObject(2)->getInt(0), 0);
  EXPECT_TRUE(items(*none, 3).empty());
}

// Request field 2 at 1 leaves out every pool's devices without reading
// them; another value asks for them; a named pool is listed alone.
TEST_F(GlobalStoragePools, RequestSelectsPoolsAndDevicePaths) {
  pool(1, 0, 1, 1);
  pool(2, 0, 1, 1);
  EXPECT_TRUE(pools(list())->empty() == false);
  {
    ScopedBody broken("MMGetOneDeviceInfoForStoragePool", ScopedBody::kBroken);
    const auto listed = pools(list(std::nullopt, 1));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    for (const VLMessageBase& p : *listed) EXPECT_FALSE(p.isSet(5));
  }
  for (int flag : {0, 2}) {
    const auto listed = pools(list(std::nullopt, flag));
    ASSERT_TRUE(listed);
    for (const VLMessageBase& p : *listed) EXPECT_TRUE(p.isSet(5)) << flag;
  }
  const auto one = pools(list(2));
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].findObject(1)->getInt(0), 2);
  db.exec("DELETE FROM GspRows");
  const auto empty = pools(list());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  mm::log::Capture capture;
  EXPECT_EQ(failure(list((1LL << 32) + 1)), "-1 " + mm::request::locText(0x23000730, 0, 4294967297UL));
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Storage pool id [4294967297] of the request does not fit an id"), 1);
}

// Device path records: data server path by the access flags, the user name
// without its proxy password, the drive pool limit, and the library and
// mount path of the last row.
TEST_F(GlobalStoragePools, DevicePathRecords) {
  pool(3, 0, 30, 2);
  controller(11, 1, 4);
  controller(12, 2, 6);
  const std::string secret = "s3cretPw";
  device(3, 11, 1, "svc!!proxy.example:8080@puser:" + secret, 0x20, 3, 21);
  device(3, 12, 2, "plain", 0x40, 1, 22);
  const std::string text = list();
  EXPECT_EQ(text.find(secret), std::string::npos) << text;
  const auto listed = pools(text);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  const VLMessageBase* info = (*listed)[0].findObject(5);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->findObject(1)->getInt(0), 1);
  EXPECT_EQ(info->findObject(1)->getText(1), "lib1");
  EXPECT_EQ(info->findObject(2)->getInt(0), 22);
  EXPECT_EQ(info->findObject(2)->getText(1), "mp22");
  const auto paths = items(*info, 3);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].getText(4), "/ds11");
  EXPECT_EQ(paths[1].getText(4), "/path12");
  EXPECT_EQ(paths[0].getText(5), "svc!!proxy.example:8080@puser");
  EXPECT_EQ(paths[1].getText(5), "plain");
  EXPECT_EQ(paths[0].getInt(14), 4);
  EXPECT_EQ(paths[1].getInt(14), 6);
  EXPECT_EQ(paths[0].getInt(1), 511);
  EXPECT_EQ(paths[0].getInt(2), 11);
  EXPECT_EQ(paths[0].getInt(7), 0x20);
  EXPECT_EQ(paths[0].findObject(3)->getText(2), "ma1");
  EXPECT_EQ(paths[1].findObject(17)->getText(6), "Media agent 2");
}

TEST_F(GlobalStoragePools, ListFailures) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* line;
  };
  std::optional<ScopedBody> broken;
  pool(1, 0, 1, 1);
  pool(2, 0, 1, 1);
  pool(3, 0, 1, 1);
  controller(11, 1, 4);
  device(1, 11, 1, "u", 0, 3, 11);
  device(2, 11, 1, "u", 0, 3, 11);
  device(3, 11, 1, "u", 0, 3, 11);
  const Case cases[] = {
      {"pool list", [&] { broken.emplace("MMGetGSPStoragePools", ScopedBody::kBroken); },
       "Error fetching (Global Policy) Storage Pool list for . Error ["},
      {"device rows of the third pool", [&] { db.exec("UPDATE DevRows SET Fail = 1 WHERE Pool = 3"); },
       "Error fetching device list for storage pool [3]. Error ["},
      {"drive pool of a controller",
       [&] {
         db.exec("UPDATE DevRows SET Fail = 0");
         controller(12, 2, std::nullopt);
         device(2, 12, 2, "u", 0, 3, 12);
       },
       "Error fetching drive pool information for a device controller id [12] and client id [2]. Error ["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    mm::log::Capture capture;
    EXPECT_EQ(failure(list()), failureOf(kMsgDatabaseRead));
    EXPECT_EQ(capture.count(mm::log::Level::Error, c.line), 1);
    broken.reset();
  }
}

// A pool without libraries, engines or device rows: empty lists, flag 0,
// references of id 0.
TEST_F(GlobalStoragePools, DetailsOfAnEmptyPool) {
  EVGui::GetGSPStoragePoolDetailsResp answer;
  const std::string text = details(40);
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  EXPECT_TRUE(items(answer, 1).empty());
  EXPECT_TRUE(items(answer, 2).empty());
  EXPECT_TRUE(answer.isSet(3));
  EXPECT_EQ(answer.getInt(3), 0);
  ASSERT_NE(answer.findObject(4), nullptr);
  EXPECT_EQ(answer.findObject(4)->findObject(1)->getInt(0), 0);
  EXPECT_EQ(answer.findObject(4)->findObject(2)->getInt(0), 0);
}

// The library records: the common fields, the space of cloud vendors, and
// the details of each type.
TEST_F(GlobalStoragePools, LibrariesWithTheDetailsOfTheirTypes) {
  auto library = [&](int id, int type, int enabled, int soft, int barcode = 0, int vendorId = 0) {
    db.insert("LibRows", {{"LibraryId", id}, {"Type", type}, {"Enabled", enabled}, {"Soft", soft}, {"Broken", 0},
                          {"Barcode", barcode}, {"VendorId", vendorId}, {"Silo", 1}});
  };
  auto controllerRow = [&](int lib, int client, int active, int soft, int enabled, int type = 0) {
    db.insert("CtlRows", {{"LibraryId", lib}, {"Client", client}, {"Active", active}, {"Soft", soft},
                          {"Enabled", enabled}, {"Type", type}});
  };
  auto mountPath = [&](int lib, int type, int client, int deviceType, int logCaching = 0) {
    db.insert("MpRows", {{"LibraryId", lib}, {"Type", type}, {"Client", client}, {"Device", deviceType},
                         {"LogCaching", logCaching}});
  };
  library(101, 1, 1, 1);            // online: an active controller
  controllerRow(101, 1, 1, 1, 1);
  library(102, 1, 1, 1);            // its only controller disabled: offline while enabled
  controllerRow(102, 1, 1, 1, 0);
  library(103, 1, 0, 1);            // not enabled
  controllerRow(103, 1, 1, 1, 1);
  library(104, 4, 1, 1, 0);         // last controller of type 2
  controllerRow(104, 1, 1, 1, 1, 0);
  controllerRow(104, 2, 0, 1, 1, 2);
  library(105, 1, 1, 1, 1, 2);      // no controller; a cloud vendor's space
  library(106, 3, 1, 1);            // mount paths 0, 0, 5, 2
  mountPath(106, 0, 1, 11);
  mountPath(106, 0, 2, 12, 1);
  mountPath(106, 5, 3, 13);
  mountPath(106, 2, 4, 14);
  library(107, 3, 1, 0);            // only type 0 mount paths, soft state 0
  mountPath(107, 0, 1, 21);
  mountPath(107, 0, 2, 22);
  library(108, 8, 1, 1);
  library(109, 6, 1, 1);
  mm::log::Capture capture;
  EVGui::GetGSPStoragePoolDetailsResp answer;
  const std::string text = details(40);
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  const auto libs = items(answer, 1);
  ASSERT_EQ(libs.size(), 9u);
  const std::string online = mm::request::locText(0x4000000B, 0);
  const std::string offline = mm::request::locText(0x4000000C, 0);
  struct Expect {
    int enabledValue;
    std::string state;
    int offlineWhileEnabled;
    int barcode;
    int host;  // client of field 15, 0: absent
  };
  const Expect controllers[] = {
      {1, online, 0, 0, 1}, {1, offline, 1, 0, 1}, {0, offline, 0, 0, 1}, {1, online, 0, 1, 2}, {1, offline, 1, 1, 0},
  };
  for (size_t i = 0; i < std::size(controllers); ++i) {
    SCOPED_TRACE(i);
    const VLMessageBase& l = libs[i];
    EXPECT_EQ(l.findObject(16)->getInt(1), controllers[i].enabledValue);
    EXPECT_EQ(l.findObject(16)->getText(2), controllers[i].state);
    EXPECT_EQ(l.getInt(17), controllers[i].offlineWhileEnabled);
    EXPECT_EQ(l.getInt(18), controllers[i].barcode);
    EXPECT_EQ(l.isSet(15), controllers[i].host != 0);
    if (controllers[i].host != 0) {
      EXPECT_EQ(l.findObject(15)->getInt(1), controllers[i].host);
    }
    EXPECT_FALSE(l.isSet(20));
  }
  EXPECT_EQ(libs[0].getInt(11), 900);
  EXPECT_EQ(libs[0].getInt(12), 1000);
  EXPECT_EQ(libs[4].getInt(11), -1);
  EXPECT_EQ(libs[4].getInt(12), -1);
  EXPECT_EQ(libs[0].getText(14), "");
  EXPECT_TRUE(libs[0].isSet(13));
  EXPECT_EQ(libs[0].findObject(2)->getText(1), "lib101");

  const VLMessageBase& disk = libs[5];
  EXPECT_EQ(disk.findObject(15)->getInt(1), 2);
  EXPECT_EQ(disk.findObject(15)->getText(2), "host2");
  EXPECT_EQ(disk.getInt(20), 4);
  EXPECT_EQ(disk.getInt(21), 13);
  EXPECT_EQ(disk.getInt(24), 1);
  EXPECT_EQ(disk.getInt(22), 1);
  EXPECT_EQ(disk.findObject(16)->getText(2), online);

  const VLMessageBase& down = libs[6];
  EXPECT_EQ(down.getInt(20), 0);
  EXPECT_EQ(down.getInt(21), 22);
  EXPECT_EQ(down.findObject(15)->getInt(1), 2);
  EXPECT_EQ(down.findObject(16)->getInt(1), 1);
  EXPECT_EQ(down.findObject(16)->getText(2), offline);
  EXPECT_EQ(down.getInt(17), 1);
  EXPECT_EQ(down.findObject(19)->getInt(1), 0);
  EXPECT_EQ(down.findObject(19)->getText(2), mm::request::locText(0x23000339, 0));
  EXPECT_EQ(down.getInt(24), 0);

  for (size_t i : {7u, 8u}) {
    SCOPED_TRACE(i);
    for (int field : {15, 16, 17, 18, 19, 20}) EXPECT_FALSE(libs[i].isSet(field)) << field;
    EXPECT_EQ(libs[i].getInt(3), 4);
  }
  EXPECT_EQ(capture.count(mm::log::Level::Debug, "Invalid LibraryTypeId = 6"), 1);
  EXPECT_EQ(capture.count(mm::log::Level::Debug, "Invalid LibraryTypeId = 8"), 0);
}

// The engines of the pool's storage policy only; the device paths of the
// pool; a failure of any of the three readers answers alone.
TEST_F(GlobalStoragePools, EnginesDevicesAndFailures) {
  db.insert("LibRows", {{"LibraryId", 101}, {"Type", 8}, {"Enabled", 1}, {"Soft", 1}, {"Broken", 0},
                        {"Barcode", 0}, {"VendorId", 0}, {"Silo", 0}});
  db.insert("EngRows", {{"Sp", 40}, {"Store", 7}});
  db.insert("EngRows", {{"Sp", 41}, {"Store", 8}});
  db.insert("EngRows", {{"Sp", 40}, {"Store", 9}});
  controller(11, 1, 4);
  device(40, 11, 1, "u", 0, 3, 11);
  EVGui::GetGSPStoragePoolDetailsResp answer;
  const std::string text = details(40);
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  const auto engines = items(answer, 2);
  ASSERT_EQ(engines.size(), 2u);
  EXPECT_EQ(engines[0].getInt(2), 7);
  EXPECT_EQ(engines[1].getInt(2), 9);
  EXPECT_EQ(engines[0].findObject(5)->getInt(1), 40);
  EXPECT_EQ(engines[0].findObject(6)->getInt(1), 140);
  EXPECT_EQ(engines[0].getInt(7), 30);
  EXPECT_EQ(engines[0].getInt(9), 10);
  EXPECT_EQ(engines[0].getInt(12), 60);
  EXPECT_EQ(engines[0].getInt(17), 9);
  EXPECT_EQ(items(*answer.findObject(4), 3).size(), 1u);
  EXPECT_EQ(answer.findObject(4)->findObject(2)->getInt(0), 11);

  struct Case {
    const char* what;
    const char* procedure;
    mm::log::Level level;
    const char* line;
  };
  const Case cases[] = {
      {"libraries", "MMGetLibListForStoragePool", mm::log::Level::Error,
       "Error fetching library list for storage pool [40]. Error ["},
      {"engines", "MMGetDDBEngines", mm::log::Level::Debug,
       "Error retrieving ddb engines with from StoragePool Id [40] and SIDBStoreId [0], error = "},
      {"devices", "MMGetOneDeviceInfoForStoragePool", mm::log::Level::Error,
       "Error fetching device list for storage pool [40]. Error ["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedBody broken(c.procedure, ScopedBody::kBroken);
    mm::log::Capture capture;
    const std::string failed = details(40);
    EXPECT_EQ(failure(failed), failureOf(kMsgDatabaseRead));
    EXPECT_EQ(capture.count(c.level, c.line), 1);
  }
  // A library's own controller or mount path rows that cannot be read
  // leave its record as read.
  db.exec("UPDATE LibRows SET Type = 1");
  ScopedBody brokenControllers("MMS2GetLibraryControlProperties", ScopedBody::kBroken);
  mm::log::Capture capture;
  ASSERT_EQ(answer.unserialize(details(40)), 0);
  ASSERT_EQ(items(answer, 1).size(), 1u);
  EXPECT_FALSE(items(answer, 1)[0].isSet(15));
  EXPECT_EQ(capture.count(mm::log::Level::Debug, "Error retrieving library controller list for library 101, error = "),
            1);
}

// The library procedure's own user filter: a library of the pool that the
// user may not see is absent from the details.
TEST_F(GlobalStoragePools, DetailsLeaveOutLibrariesTheUserMayNotSee) {
  libraries_.reset();
  constexpr int kViewer = 6;
  db.insert("SecUsers", {{"UserId", kViewer}, {"UserName", std::string("viewer")}, {"Enabled", 1}});
  db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", kViewer}, {"DomainId", 2},
                                {"EntityCode", 2049}, {"EntityId", 1}, {"RightId", 1}});
  db.insert("archGroup", {{"id", 40}, {"name", std::string("Global")}, {"flags", 256}, {"defaultCopy", 140}});
  db.insert("archGroupCopy", {{"id", 140}, {"archGroupId", 40}, {"SIDBStoreId", 0}});
  addDrivePool(60, 1, 1);
  addDrivePool(61, 2, 1);
  db.insert("MMDataPath", {{"CopyId", 140}, {"DrivePoolId", 60}, {"HostClientId", 1}, {"DataPathId", 1}});
  db.insert("MMDataPath", {{"CopyId", 140}, {"DrivePoolId", 61}, {"HostClientId", 1}, {"DataPathId", 2}});
  auto ids = [&](int user) {
    std::vector<int> out;
    EVGui::GetGSPStoragePoolDetailsResp answer;
    const std::string text = details(40, user);
    EXPECT_EQ(answer.unserialize(text), 0) << text;
    for (const VLMessageBase& l : items(answer, 1)) out.push_back(static_cast<int>(l.findObject(2)->getInt(0)));
    return out;
  };
  EXPECT_EQ(ids(kAdmin), (std::vector<int>{1, 2}));
  EXPECT_EQ(ids(kViewer), (std::vector<int>{1}));
}

}  // namespace
