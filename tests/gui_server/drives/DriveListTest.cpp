// The drive list, a drive's property block and its throughput, through the
// host's entries, on a drive pool of two drives: one record per drive with
// its jobs, the brief form with each drive's property block and medium, the
// drive status in the list and in the block, counters, and throughput rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/MediaListsFixture.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::elementsOf;
using mm::test::idText;
using mm::test::lookup;
using mm::test::ReplyElement;
using mm::test::typesOf;
using mm::test::words;

// Drive pool 1 (media agent 1 "ma1") of library 1 (base address 256)
// reaches drive 50 "Drive 1" (number 1, type 6 "LTO8", holding medium 104
// "B104", ready) and drive 51 "Drive 2" (number 2, soft state 2, offline
// reason 2) through controllers 1 and 2.
class DriveList : public mm::test::DbTest {
 protected:
  void SetUp() override {
    mm::test::addMediaListsFixture(db);
    db.exec("UPDATE MMLibrary SET BaseAddress = 256 WHERE LibraryId = 1");
    db.insert("APP_Client", {{"id", 1}, {"name", std::string("ma1")}, {"displayName", std::string("ma1")}});
    db.insert("MMMasterPool", {{"MasterPoolId", 1}, {"LibraryId", 1}});
    db.insert("MMDrivePool", {{"DrivePoolId", 1}, {"DrivePoolName", std::string("pool 1")}, {"ClientId", 1},
                              {"MasterPoolId", 1}});
    db.insert("MMDriveType", {{"DriveTypeId", 6}, {"DriveTypeName", std::string("LTO8")}, {"CanBeCleaned", 1},
                              {"HardErrsLifeTimeThreshold", 9}, {"MtsUsedLifeTimeThreshold", 6000},
                              {"MtsUsedSinceCleanThreshold", 119}, {"RatedThroughputInMBPerSec", 300.7}});
    db.exec("UPDATE MMDrive SET MasterPoolId = 1, DriveTypeId = 6, DriveNumber = 1, DriveEnabled = 1, "
            "DriveSoftState = 1, MinutesUsedLifeTime = 6059, MinutesUsedSinceClean = 61, SlotElementAddress = 7 "
            "WHERE DriveId = 50");
    db.exec("UPDATE MMDrive SET AliasName = 'Drive 2', MasterPoolId = 1, DriveTypeId = 6, DriveNumber = 2, "
            "DriveEnabled = 1, DriveSoftState = 2 WHERE DriveId = 51");
    db.insert("MMDriveController", {{"DriveControllerId", 1}, {"DriveId", 50}, {"DrivePoolId", 1}, {"ClientId", 1},
                                    {"DriveControllerActive", 1}, {"DriveControllerSoftState", 1},
                                    {"SCSIId", std::string("0:0:1:0")}, {"DriveAccessible", 1}});
    db.insert("MMDriveController", {{"DriveControllerId", 2}, {"DriveId", 51}, {"DrivePoolId", 1}, {"ClientId", 1},
                                    {"DriveControllerActive", 1}, {"SCSIId", std::string("0:0:2:0")}});
  }
  std::vector<ReplyElement> drives(const std::function<void(MessageInfo&)>& edit = {}, unsigned int pool = 1) {
    return elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDrives", {0, 0, 0, pool, 0}, edit), 1046);
  }
  std::vector<ReplyElement> properties(unsigned int drive) {
    return elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDriveProperties", {0, 0, 0, 0, 1, drive}), 1046);
  }
  static std::vector<std::string> all(const std::vector<ReplyElement>& elements, uint32_t type) {
    std::vector<std::string> out;
    for (const auto& e : elements)
      if (e.first == type) out.push_back(e.second);
    return out;
  }
  static size_t count(const std::vector<ReplyElement>& elements, uint32_t type) { return all(elements, type).size(); }

  EvMediaMgr mgr;
};

TEST_F(DriveList, OneRecordPerDrive) {
  const auto elements = drives();
  const std::vector<uint32_t> record = {2240, 8203, 8150, 9597, 9603, 2280, 8047, 8291, 8022, 8132, 8061, 8364};
  const auto types = typesOf(elements);
  ASSERT_GT(types.size(), record.size());
  EXPECT_EQ(std::vector<uint32_t>(types.begin(), types.begin() + record.size()), record);
  EXPECT_EQ(all(elements, 2240), (std::vector<std::string>{idText(50, "Drive 1"), idText(51, "Drive 2")}));
  EXPECT_EQ(all(elements, 2250), (std::vector<std::string>{idText(104, "B104"), idText(0, "")}));
  EXPECT_EQ(all(elements, 8151), (std::vector<std::string>{words({256}), words({257})}));
  EXPECT_EQ(all(elements, 8150).front(), words({7}));
  EXPECT_EQ(all(elements, 2231), (std::vector<std::string>{idText(0, "N/A"), idText(0, "N/A")}));
  EXPECT_EQ(all(elements, 2052), (std::vector<std::string>{words({1}), words({1})}));
  // Drive 1 ready and fully accessible; drive 2, soft state 2, ready in the list too.
  EXPECT_EQ(all(elements, 8364), (std::vector<std::string>{"Ready", "Ready"}));
  EXPECT_EQ(all(elements, 9181), (std::vector<std::string>{idText(1, "Drive fully accessible"),
                                                           idText(0, "Drive not accessible")}));
  EXPECT_EQ(all(elements, 2280).front(), idText(1, "Enabled"));
  EXPECT_EQ(all(elements, 8047).front(), idText(1, "Not broken"));
  EXPECT_EQ(all(elements, 8294).front(), words({0x1}));  // its type can be cleaned
}

TEST_F(DriveList, StatusOfADrive) {
  struct Case {
    const char* set;
    std::vector<std::string> status;  // 8364, then the offline pair 8205 and 9584 when sent
  };
  const Case cases[] = {
      {"DriveBroken = 1, OfflineReason = 2", {"Offline", "[Drive status marked broken]", idText(2, "[Drive status marked broken]")}},
      {"CleaningRequired = 1", {"Needs cleaning", "", idText(0, "")}},
      {"DriveEnabled = 0, OfflineReason = 8", {"Offline", "[Drive status disabled]", idText(8, "[Drive status disabled]")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    db.exec(std::string("UPDATE MMDrive SET DriveBroken = 0, CleaningRequired = 0, DriveEnabled = 1, OfflineReason = 0, ") +
                c.set +
            " WHERE DriveId = 50");
    const auto elements = drives();
    std::vector<std::string> status;
    for (size_t i = 0; i < elements.size() && elements[i].first != 2052; ++i)
      if (elements[i].first == 8364 || elements[i].first == 8205 || elements[i].first == 9584)
        status.push_back(elements[i].second);
    EXPECT_EQ(status, c.status);
  }
}

// A drive reserved by three jobs: one record, the first job in it, the two
// others after it, one row end.
TEST_F(DriveList, ADriveWithThreeJobs) {
  db.insert("MMResource", {{"ReservationId", 1}, {"DriveId", 50}});
  for (int job : {31, 32, 33}) db.insert("MMResourceToJob", {{"ReservationId", 1}, {"JobId_l", job}});
  db.insert("JMAdminJobInfoTable", {{"jobId", 31}, {"domionId", 2}, {"archGrpID", 6}, {"archGrpName", std::string("Gold")}});
  const auto elements = drives();
  std::vector<ReplyElement> first;
  for (const auto& e : elements) {
    if (e.first == 2052) break;
    first.push_back(e);
  }
  EXPECT_EQ(count(first, 2240), 1u);
  EXPECT_EQ(all(first, 2180), (std::vector<std::string>{mm::test::int64Bytes(31), mm::test::int64Bytes(32),
                                                        mm::test::int64Bytes(33)}));
  EXPECT_EQ(first.back().first, 2180u);
  EXPECT_EQ(all(first, 2231), (std::vector<std::string>{idText(6, "Gold")}));
  EXPECT_EQ(all(first, 8128), (std::vector<std::string>{words({1})}));  // reserved
  EXPECT_EQ(count(elements, 2052), 2u);
}

// With the properties flag: the leading five elements, the property block
// (its own row end), the medium with the children flag, the drive's row
// end; no job elements.
TEST_F(DriveList, PropertiesAndChildren) {
  db.insert("MMResource", {{"ReservationId", 1}, {"DriveId", 50}});
  for (int job : {31, 32}) db.insert("MMResourceToJob", {{"ReservationId", 1}, {"JobId_l", job}});
  const auto elements = drives([](MessageInfo& info) {
    info.includeProperties = true;
    info.includeChildren = true;
  });
  EXPECT_EQ(count(elements, 2180), 0u);
  EXPECT_EQ(count(elements, 2052), 4u);  // block and drive, twice
  const auto types = typesOf(elements);
  EXPECT_EQ(std::vector<uint32_t>(types.begin(), types.begin() + 6), (std::vector<uint32_t>{2240, 8203, 8150, 9597, 9603, 8276}));
  // Drive 1's block ends, then its medium (ending with its offline reason), then its row end.
  const auto blockEnd = std::find(types.begin(), types.end(), 2052u);
  ASSERT_NE(blockEnd, types.end());
  EXPECT_EQ(*(blockEnd + 1), 2250u);
  const auto driveEnd = std::find(blockEnd + 1, types.end(), 2052u);
  ASSERT_NE(driveEnd, types.end());
  EXPECT_EQ(*(driveEnd - 1), 9584u);
  EXPECT_EQ(*(driveEnd + 1), 2240u);
}

TEST_F(DriveList, AnEmptyPoolSendsOneRowEnd) {
  const auto elements = drives({}, 9);
  EXPECT_EQ(elements, (std::vector<ReplyElement>{{2052, words({1})}}));
}

TEST_F(DriveList, PropertyBlock) {
  const auto elements = properties(50);
  EXPECT_EQ(all(elements, 8276), (std::vector<std::string>{"ma1"}));
  EXPECT_EQ(all(elements, 8048), (std::vector<std::string>{"Drive: 1"}));
  EXPECT_EQ(all(elements, 2284), (std::vector<std::string>{"0:0:1:0"}));
  // Counters: lifetime hard errors, usage in hours (6000/60, 6059/60 = 100),
  // since cleaning (119/60 = 1, 61/60 = 1), soft errors; six triples.
  EXPECT_EQ(all(elements, 2286).size(), 6u);
  EXPECT_EQ(all(elements, 2287), (std::vector<std::string>{"9", "0", "100", "1", "0", "0"}));
  EXPECT_EQ(all(elements, 2288), (std::vector<std::string>{"0", "0", "100", "1", "0", "0"}));
  EXPECT_EQ(all(elements, 2286)[2], "Usage in hours (lifetime)");
  EXPECT_EQ(all(elements, 8203), (std::vector<std::string>{idText(6, "LTO8")}));
  EXPECT_EQ(all(elements, 8341), (std::vector<std::string>{""}));  // its controller is online
  EXPECT_EQ(all(elements, 8365), (std::vector<std::string>{idText(1, "")}));
  EXPECT_EQ(all(elements, 8364), (std::vector<std::string>{"Ready"}));
  EXPECT_EQ(all(elements, 8488), (std::vector<std::string>{words({0, 0})}));
  EXPECT_EQ(elements.back(), (ReplyElement{2052, words({1})}));

  // A type that cannot be cleaned: no counters since cleaning.
  db.exec("UPDATE MMDriveType SET CanBeCleaned = 0");
  EXPECT_EQ(all(properties(50), 2286).size(), 3u);
  // Soft state 2: ready in the list, offline in the block.
  EXPECT_EQ(all(properties(51), 8364), (std::vector<std::string>{"Offline"}));
  // A drive that cannot be read: the row end alone.
  EXPECT_EQ(properties(77), (std::vector<ReplyElement>{{2052, words({1})}}));
}

TEST_F(DriveList, SeveralControllersReadMultipleAndDescriptionsArePieces) {
  db.insert("MMDriveController", {{"DriveControllerId", 3}, {"DriveId", 50}, {"DrivePoolId", 1}, {"ClientId", 1},
                                  {"DriveControllerActive", 1}, {"SCSIId", std::string("0:0:9:0")}});
  db.exec("UPDATE MMDrive SET Descript = ?1 WHERE DriveId = 50", {std::string(4104, 'x')});
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDriveProperties", {0, 0, 0, 0, 0, 50}), 1046);
  EXPECT_EQ(all(elements, 2284), (std::vector<std::string>{"Multiple"}));
  const auto pieces = all(elements, 8157);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), 4103u);
  EXPECT_EQ(pieces[1].size(), 1u);
}

TEST_F(DriveList, ThroughputRates) {
  struct Case {
    int write;
    int read;
    std::string expected;
  };
  const Case cases[] = {{0, 120, words({0, 120})}, {80, 0, words({80, 0})}, {80, 120, words({80, 120})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.write) + "/" + std::to_string(c.read));
    db.exec("UPDATE MMDrive SET WriteThrougputMBsec = ?1, ReadThrougputMBsec = ?2 WHERE DriveId = 50",
            {int64_t{c.write}, int64_t{c.read}});
    const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDriveThtoughPut", {0, 50, 0}), 1128);
    EXPECT_EQ(elements, (std::vector<ReplyElement>{{8488, c.expected}, {8492, words({300})}, {2052, words({0})}}));
  }
  // No such drive: no row, rates 0; no drive type: rated 0, logged.
  mm::log::Capture log;
  const auto none = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetDriveThtoughPut", {0, 77, 0}), 1128);
  EXPECT_EQ(none, (std::vector<ReplyElement>{{8488, words({0, 0})}, {8492, words({0})}, {2052, words({0})}}));
  EXPECT_TRUE(log.contains("Error getting the rated throughput for the drive 77"));
}

}  // namespace
