// The drive pool lookups through the host's entries: the master drive pool
// list and property block, the drive pool list (brief and with the
// properties flag) and property block, the media agents of a library's
// drive pools, the XML drive pool list of a library and the disk library
// maintenance reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/MediaListsFixture.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::test::elementsOf;
using mm::test::idText;
using mm::test::lookup;
using mm::test::ReplyElement;
using mm::test::typesOf;
using mm::test::words;

// Library 1 "TapeLib1" (online) with master pool 1 "MP1" (five drives of
// which three good, stored total 5, maximum switches 2) holding drive pool
// 1 "DP1" (media agent 5 "ma5", system 3, type 1, three drives through
// controllers) and drive pool 2 "DP2" (media agent 6 "ma6" of unknown
// system, NDMP host 7 "filer7"); library 3 without master pools; disk
// library 4 with mount path 40 "MP-A" on device 400 "disk0".
class DrivePoolLookups : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("MMLibrary", {{"LibraryId", 1}, {"AliasName", std::string("TapeLib1")}, {"LibraryEnabled", 1},
                            {"LibrarySoftState", 1}, {"LibraryBroken", 0}});
    db.insert("MMLibrary", {{"LibraryId", 3}, {"AliasName", std::string("Empty")}});
    db.insert("MMMasterPool", {{"MasterPoolId", 1}, {"MasterPoolName", std::string("MP1")}, {"LibraryId", 1},
                               {"MasterPoolSoftState", 1}, {"MasterPoolEnabled", 1}, {"TotalDrives", 5},
                               {"MaxSwitchForHost", 2}, {"Descript", std::string("master one")}});
    db.insert("simOperatingSystem", {{"id", int64_t{40}}, {"OSId", int64_t{3}}, {"HardwareId", int64_t{9}}});
    db.insert("APP_Client", {{"id", 5}, {"name", std::string("ma5")}, {"displayName", std::string("MA five")},
                             {"simOperatingSystemId", 40}});
    db.insert("APP_Client", {{"id", 6}, {"name", std::string("ma6")}, {"displayName", std::string("MA six")},
                             {"simOperatingSystemId", 41}});
    db.insert("APP_Client", {{"id", 7}, {"name", std::string("filer7")}});
    db.insert("MMDrivePool", {{"DrivePoolId", 1}, {"DrivePoolName", std::string("DP1")}, {"MasterPoolId", 1},
                              {"ClientId", 5}, {"DrivePoolType", 1}, {"DrivePoolSoftState", 1},
                              {"DrivePoolEnabled", 1}, {"MaxDrivesToSwitch", 3}, {"Descript", std::string("pool one")}});
    db.insert("MMDrivePool", {{"DrivePoolId", 2}, {"DrivePoolName", std::string("DP2")}, {"MasterPoolId", 1},
                              {"ClientId", 6}, {"DrivePoolType", 3}, {"NDMPHostId", 7}});
    // Five drives: 11 to 13 good, 14 needs cleaning, 15 broken.
    for (int d = 11; d <= 15; ++d)
      db.insert("MMDrive", {{"DriveId", d}, {"MasterPoolId", 1}, {"DriveSoftState", 1}, {"DriveEnabled", 1},
                            {"DriveBroken", d == 15 ? 1 : 0}, {"CleaningRequired", d == 14 ? 1 : 0}});
    for (int d = 11; d <= 13; ++d)
      db.insert("MMDriveController", {{"DriveControllerId", 100 + d}, {"DriveId", d}, {"DrivePoolId", 1},
                                      {"ClientId", 5}});
    db.insert("MMLibrary", {{"LibraryId", 4}, {"AliasName", std::string("DiskLib")}});
    db.insert("MMDevice", {{"DeviceId", 400}, {"DeviceName", std::string("disk0")}});
    db.insert("MMMountPath", {{"MountPathId", 40}, {"MountPathName", std::string("MP-A")}, {"LibraryId", 4}});
    db.insert("MMMountPathToStorageDevice", {{"MountPathId", 40}, {"DeviceId", 400}});
  }

  static std::vector<std::string> all(const std::vector<ReplyElement>& elements, uint32_t type) {
    std::vector<std::string> out;
    for (const auto& e : elements)
      if (e.first == type) out.push_back(e.second);
    return out;
  }
  static std::vector<std::string> strings(std::initializer_list<std::string> values) { return values; }

  void offline() { db.exec("UPDATE MMLibrary SET LibrarySoftState = 0 WHERE LibraryId = 1"); }

  EvMediaMgr mgr;
};

TEST_F(DrivePoolLookups, MasterPoolListOnlineAndOffline) {
  const struct {
    bool online;
    std::string softState;
  } cases[] = {{true, idText(1, "Ready")}, {false, idText(0, "Not Ready")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.online);
    if (!c.online) offline();
    const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetMasterDrivePools", {0, 0, 1}), 8232);
    EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{8235, 8121, 8295, 8296}));
    EXPECT_EQ(all(elements, 8235), strings({idText(1, "MP1")}));
    EXPECT_EQ(all(elements, 8121), strings({words({2})}));
    EXPECT_EQ(all(elements, 8295), strings({c.softState}));
    EXPECT_EQ(all(elements, 8296), strings({idText(1, "Enabled")}));
  }
  // A library without master pools: an empty reply; a word that does not
  // fit an id: the plain failure reply.
  EXPECT_TRUE(elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetMasterDrivePools", {0, 0, 3}), 8232).empty());
  const auto refused = lookup(mgr, "EvMediaMgr::onMsgGetMasterDrivePools", {0, 0, 0x80000001u});
  ASSERT_EQ(refused.replies.size(), 1u);
  EXPECT_EQ(refused.replies[0].replyType, mm::net::kPlainReplyType);
}

TEST_F(DrivePoolLookups, MasterPoolPropertyBlock) {
  db.exec("UPDATE MMDrivePool SET DrivePoolSoftState = 1 WHERE DrivePoolId = 2");
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    if (!online) offline();
    const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetMasterDrivePoolProperty", {0, 1}), 8234);
    EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{8236, 8237, 8238, 8239, 8295, 8296, 8155, 8061, 8227, 2048,
                                                        8229, 8228, 8061, 8227, 2048, 8229, 8228, 2052}));
    EXPECT_EQ(all(elements, 8236), strings({words({5})}));
    EXPECT_EQ(all(elements, 8237), strings({words({2})}));  // five drives, three good
    EXPECT_EQ(all(elements, 8239), strings({words({2})}));
    EXPECT_EQ(all(elements, 8155), strings({"master one"}));
    EXPECT_EQ(all(elements, 8227), strings({idText(1, "Drive pool type regular"), idText(3, "Drive pool type NAS")}));
    EXPECT_EQ(all(elements, 2048), strings({idText(5, "MA five"), idText(6, "MA six")}));
    EXPECT_EQ(all(elements, 8229), strings({idText(1, ""), idText(0, "")}));
    const std::string state = online ? idText(1, "Ready") : idText(0, "Not Ready");
    EXPECT_EQ(all(elements, 8295), strings({state}));
    EXPECT_EQ(all(elements, 8228), strings({state, state}));
    EXPECT_EQ(all(elements, 2052), strings({words({1})}));
  }
}

// The brief list: each pool's own fields, the system of its media agent (0
// when unknown) and the NDMP host only when it has one.  The soft state is
// sent as read, even for an offline library.
TEST_F(DrivePoolLookups, DrivePoolList) {
  offline();
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDrivePools", {0, 0, 1, 1}), 8056);
  EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{8061, 8228, 8229, 8227, 8064, 8065, 8105, 8061, 8228, 8229,
                                                      8227, 8064, 8065, 8105, 8066}));
  EXPECT_EQ(all(elements, 8228), strings({idText(1, "Ready"), idText(0, "Not Ready")}));
  EXPECT_EQ(all(elements, 8229), strings({idText(1, "Enabled"), idText(0, "Disabled")}));
  EXPECT_EQ(all(elements, 8064), strings({idText(5, "ma5"), idText(6, "ma6")}));
  EXPECT_EQ(all(elements, 8065), strings({words({3}), words({0})}));
  EXPECT_EQ(all(elements, 8105), strings({words({3}), words({0})}));
  EXPECT_EQ(all(elements, 8066), strings({"filer7"}));
  // Word 2 picks the media agent: only DP2.
  const auto onlySix = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDrivePools", {0, 6, 1, 1}), 8056);
  EXPECT_EQ(all(onlySix, 8061), strings({idText(2, "DP2")}));
}

TEST_F(DrivePoolLookups, DrivePoolListWithProperties) {
  db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", std::string("LTO-8")}});
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDrivePools", {0, 0, 1, 1}, [](MessageInfo& info) {
                                     info.includeProperties = true;
                                   }),
                                   8056);
  const std::vector<uint32_t> block = {8064, 8065, 8227, 8228, 8229, 8246, 8156};
  std::vector<uint32_t> expected = {8061, 8105};
  expected.insert(expected.end(), block.begin(), block.end());
  expected.push_back(2052);
  expected.insert(expected.end(), {8061, 8105, 8066});
  expected.insert(expected.end(), block.begin(), block.end());
  expected.push_back(2052);
  EXPECT_EQ(typesOf(elements), expected);
  EXPECT_EQ(all(elements, 8156), strings({"pool one", ""}));
  EXPECT_EQ(all(elements, 8246), strings({words({3}), words({0})}));
  EXPECT_EQ(all(elements, 8064), strings({idText(5, "MA five"), idText(6, "MA six")}));
}

// A pool without media types or formats goes from its description to the
// row end; an unknown pool sends the row end alone.
TEST_F(DrivePoolLookups, DrivePoolPropertyBlock) {
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDrivePoolProperty", {0, 1}), 8058);
  EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{8064, 8065, 8227, 8228, 8229, 8246, 8156, 2052}));
  EXPECT_EQ(all(elements, 8156), strings({"pool one"}));
  EXPECT_EQ(all(elements, 8227), strings({idText(1, "Drive pool type regular")}));
  EXPECT_EQ(typesOf(elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDrivePoolProperty", {0, 99}), 8058)),
            (std::vector<uint32_t>{2052}));
}

// A description one byte past a piece goes in two pieces.
TEST_F(DrivePoolLookups, LongDescriptionInPieces) {
  db.exec("UPDATE MMMasterPool SET Descript = '" + std::string(4103, 'd') + "e' WHERE MasterPoolId = 1");
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetMasterDrivePoolProperty", {0, 1}), 8234);
  EXPECT_EQ(all(elements, 8155), strings({std::string(4103, 'd'), "e"}));
}

TEST_F(DrivePoolLookups, MediaAgentsOfALibrary) {
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDrivePoolMAsForLibrary", {0, 1}), 9150);
  EXPECT_EQ(all(elements, 2048), strings({idText(5, "ma5"), idText(6, "ma6")}));
  EXPECT_EQ(typesOf(elements).size(), 2u);
}

TEST_F(DrivePoolLookups, MaintenanceOfADiskLibrary) {
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgMagLibMaintenance", {4}), 9281);
  EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{8409, 8085, 9282, 9283, 9276, 9277, 2052}));
  EXPECT_EQ(all(elements, 8409), strings({idText(400, "disk0")}));
  EXPECT_EQ(all(elements, 8085), strings({idText(40, "MP-A")}));
  EXPECT_EQ(all(elements, 9283), strings({mm::test::int64Bytes(0)}));
  EXPECT_TRUE(elementsOf(lookup(mgr, "EvMediaMgr::onMsgMagLibMaintenance", {3}), 9281).empty());
}

// The XML list of a library's drive pools: the pools, or false with an
// empty answer for a request that cannot be read or a library id past 32
// bits (never cut to library 1).
TEST_F(DrivePoolLookups, DrivePoolsOfALibraryInXml) {
  auto call = [&](std::string text) { return mm::test::callHost(mgr, "EvMediaMgr::onMsgGetDrivePoolListForLibrary", 1,
                                                                [](MessageInfo&) {}, nullptr, 0, &text); };
  auto requestFor = [](int64_t libraryId) {
    MediaManager::CatalogDrivePoolReq request;
    request.setInt(1, libraryId);
    return mm::test::xml(request);
  };
  const auto listed = call(requestFor(1));
  EXPECT_EQ(listed.result, 1);
  MediaManager::CatalogDrivePoolResp answer;
  ASSERT_EQ(answer.unserialize(listed.text), 0) << listed.text;
  ASSERT_NE(answer.findList(1), nullptr);
  EXPECT_NE(listed.text.find("DP1"), std::string::npos);
  EXPECT_NE(listed.text.find("DP2"), std::string::npos);

  const struct {
    const char* name;
    std::string text;
  } refused[] = {{"past 32 bits", requestFor((int64_t{1} << 32) + 1)}, {"malformed", "<MediaManager_CatalogDrivePoolReq"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const auto run = call(c.text);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.text.empty()) << run.text;
  }
}

}  // namespace
