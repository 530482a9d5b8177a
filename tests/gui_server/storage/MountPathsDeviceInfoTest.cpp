// The device information of a mount path through the XML dispatcher
// (0x0d1dd520), on the disk library of MountPathsFixture.h: the document of
// a mount path with two device paths, the user names filled from
// credentials, the cloud storage settings of a vendor 400 device, and the
// generic responses of each failure, also after the library space document
// took the request text's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "MountPathsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr unsigned long long kDeviceInfo = 0x0d1dd520;

class MountPathsDeviceInfo : public mm::test::DbTest {
 protected:
  void SetUp() override {
    mm::test::addMountPathsFixture(db);
    db.insert("APP_Credentials", {{"credentialId", 6}, {"credentialName", std::string("nas-account")}});
    db.insert("APP_Credentials", {{"credentialId", 5}, {"credentialName", std::string("mp-account")}});
    db.insert("APP_CredentialAssoc", {{"assocId", 900}, {"credentialId", 6}, {"entityType", 0}, {"entityId", 1}});
    db.insert("APP_CredentialAssoc", {{"assocId", 901}, {"credentialId", 5}, {"entityType", 52}, {"entityId", 101}});
  }

  // The answer to the request for MOUNTPATHID (or to TEXT when given).
  std::string ask(long long mountPathId, const std::string* raw = nullptr) {
    EVGui::GetDeviceInfoForMPWCReq request;
    request.setInt(2, mountPathId);
    std::string text = raw ? *raw : mm::test::xml(request);
    EXPECT_EQ(mm::test::dispatchXml(mgr, kDeviceInfo, 1, text), 0);
    return text;
  }
  // The mount path information of an answer that must be the response.
  EVGui::MountPathInfoWC info(const std::string& text) {
    EVGui::GetDeviceInfoForMPWCResp response;
    EXPECT_EQ(response.unserialize(text), 0) << text;
    const VLMessageBase* found = response.findObject(1);
    EVGui::MountPathInfoWC out;
    if (found) static_cast<VLMessageBase&>(out) = *found;
    return out;
  }
  // The user names of the device paths of mount path 101.
  std::vector<std::string> users() {
    std::vector<std::string> out;
    const EVGui::MountPathInfoWC mp = info(ask(101));
    const MessageList* paths = mp.findList(9);
    if (paths)
      for (const VLMessageBase& p : *paths) out.push_back(p.getText(5));
    return out;
  }
  // The generic response's code and text, which must be the answer.
  static std::pair<long long, std::string> failure(const std::string& text) {
    KVGui::GenericResp answer;
    EXPECT_EQ(answer.unserialize(text), 0) << text;
    return {answer.getInt(1), answer.getText(2)};
  }

  EvMediaMgr mgr;
};

TEST_F(MountPathsDeviceInfo, DocumentOfAMountPathWithTwoDevicePaths) {
  db.exec("UPDATE MMMountPath SET Attribute = 8192 WHERE MountPathId = 101");
  db.exec("UPDATE MMDeviceController SET UserName = 'svc!!proxy@host:secret', CredentialAssocId = 900 "
          "WHERE DeviceControllerId = 2");
  const EVGui::MountPathInfoWC mp = info(ask(101));
  EXPECT_EQ(mp.getInt(1), 101);
  EXPECT_EQ(mp.getText(2), "/mnt/mp101");
  ASSERT_NE(mp.findObject(8), nullptr);
  EXPECT_EQ(mp.findObject(8)->getInt(1), 1);
  EXPECT_EQ(mp.findObject(8)->getText(2), "Disk Lib");
  EXPECT_EQ(mp.getint64(25), 1);  // enabled
  EXPECT_EQ(mp.getint64(26), 0);  // writers allowed
  EXPECT_EQ(mp.getint64(27), 1);  // attribute bit 0x2000
  EXPECT_EQ(mp.getint64(22), 0);  // vendor
  EXPECT_EQ(mp.getint64(30), 2);  // type
  EXPECT_FALSE(mp.isSet(16));
  ASSERT_NE(mp.findObject(17), nullptr);
  EXPECT_EQ(mp.findObject(17)->getInt(0), 5);
  EXPECT_EQ(mp.findObject(17)->getText(1), "mp-account");

  const MessageList* paths = mp.findList(9);
  ASSERT_NE(paths, nullptr);
  ASSERT_EQ(paths->size(), 2u);
  const VLMessageBase& first = paths->at(0);
  EXPECT_EQ(first.getInt(2), 1);
  EXPECT_EQ(first.getInt(1), 11);
  EXPECT_EQ(first.findObject(3)->getText(2), "ma3");
  EXPECT_EQ(first.findObject(17)->getText(6), "ma3 display");
  EXPECT_EQ(first.getText(4), "/mnt/mp101/ma3");
  EXPECT_EQ(first.getint64(13), 6);
  EXPECT_EQ(first.getint64(20), 5);  // drive pool 71
  EXPECT_EQ(first.getint64(22), 1);
  EXPECT_EQ(first.findObject(15)->getInt(0), 0);  // no credential: id 0 still sent
  const VLMessageBase& second = paths->at(1);
  EXPECT_EQ(second.getint64(20), 2);  // drive pool 72
  // A credential on a device outside 2..1,000: the credential's name.
  EXPECT_EQ(second.getText(5), "nas-account");
  EXPECT_EQ(second.findObject(15)->getText(1), "nas-account");
}

TEST_F(MountPathsDeviceInfo, UserNamesFromCredentials) {
  struct Case {
    const char* name;
    int deviceValue;
    int assoc;  // the controller's credential association (0: none)
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {
      {"no credential keeps the placeholder", 3, 0, "__KVCRED__", "__KVCRED__"},
      {"no credential drops the proxy password", 3, 0, "A!!B@C:P", "A!!B@C"},
      {"template: name alone", 3, 900, "__KVCRED__", "nas-account"},
      {"template: first of each", 3, 900, "u-__KVCRED__-__KVCREDID__-__KVCRED__", "u-nas-account-6-__KVCRED__"},
      {"template at the range's ends", 1000, 900, "__KVCREDID__", "6"},
      {"value 0: the name", 0, 900, "__KVCREDID__", "nas-account"},
      {"value 1,001: the name", 1001, 900, "x", "nas-account"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("UPDATE MMDevice SET Int5 = ?1", {int64_t{c.deviceValue}});
    db.exec("UPDATE MMDeviceController SET UserName = ?1, CredentialAssocId = ?2 WHERE DeviceControllerId = 1",
            {std::string(c.stored), int64_t{c.assoc}});
    const auto names = users();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], c.shown);
  }
}

TEST_F(MountPathsDeviceInfo, CloudStorageSettingsOfAVendor400Device) {
  db.exec("UPDATE MMDevice SET VendorId = 400");
  EXPECT_FALSE(info(ask(101)).isSet(16));  // no settings row: no field, no failure
  db.insert("MMFerroluxStorage", {{"DeviceId", 11}, {"LicenseType", 2}, {"RegionName", std::string("eu-west")},
                                  {"RegionDisplayName", std::string("Europe West")}, {"StorageClass", 3},
                                  {"Replication", 1}});
  const EVGui::MountPathInfoWC mp = info(ask(101));
  const VLMessageBase* cloud = mp.findObject(16);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->getInt(1), 2);
  ASSERT_NE(cloud->findList(2), nullptr);
  ASSERT_EQ(cloud->findList(2)->size(), 1u);
  EXPECT_EQ(cloud->findList(2)->at(0).getText(1), "eu-west");
  EXPECT_EQ(cloud->findList(2)->at(0).getText(6), "Europe West");
  EXPECT_EQ(*cloud->findNumbers(3), std::vector<int64_t>{3});
  EXPECT_EQ(*cloud->findNumbers(4), std::vector<int64_t>{1});
}

// Each failure answers the generic response -1 with its reason, also after
// the library space document took the request text's place.
TEST_F(MountPathsDeviceInfo, FailuresAnswerTheGenericResponse) {
  const std::string unreadable = mm::request::locText(0x23000452, 0);
  const std::string notLoaded = mm::request::locText(0x230001E3, 0);
  EXPECT_EQ(failure(ask(999)).first, -1);
  EXPECT_FALSE(failure(ask(999)).second.empty());
  const std::string other = "<EVGui_SomethingElse/>";
  EXPECT_EQ(failure(ask(0, &other)), std::make_pair(-1LL, unreadable));
  EXPECT_EQ(failure(ask(0x100000065LL)).first, -1);  // 2^32 + 101 is never 101
  // Mount path 102 has no device: the library space was read, the answer is
  // still the generic response.
  const auto noDevice = failure(ask(102));
  EXPECT_EQ(noDevice.first, -1);
  EXPECT_NE(noDevice.second.find("mount path [102]"), std::string::npos) << noDevice.second;
  // A device path without its drive pool.
  db.exec("DELETE FROM MMDrivePool WHERE DrivePoolId = 72");
  EXPECT_EQ(failure(ask(101)), std::make_pair(-1LL, notLoaded));
}

}  // namespace
