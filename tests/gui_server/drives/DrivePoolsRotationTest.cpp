// The tape rotation view (0x01000bc3) through the XML dispatcher: the
// rotation state of each standalone drive, the spare counts of the tape
// libraries, the sizes of the disk libraries, and the generic response of a
// list that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "platform/msg/MessageClasses.h"
#include "support/TestDb.h"

namespace {

constexpr unsigned long long kRotation = 0x01000bc3;
constexpr int kCanBeRotated = 0x4000000;

class TapeRotation : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // Library 2 holds the standalone drives (library type 2).
    db.insert("MMLibrary", {{"LibraryId", 2}, {"AliasName", std::string("Standalone")}, {"LibraryTypeId", 2},
                            {"LibraryAttribute", 77}});
    db.insert("MMMasterPool", {{"MasterPoolId", 21}, {"LibraryId", 2}});
  }

  // A standalone drive holding medium MEDIAID (0: none) whose medium and
  // volume carry FLAGS, ATTRIBUTES and VOLUMEFLAGS.
  void drive(int id, int occupied, int mediaId, int flags, int attributes, int volumeFlags) {
    if (mediaId != 0) {
      db.insert("MMMedia", {{"MediaId", mediaId}, {"BarCode", "B" + std::to_string(mediaId)}, {"MediaFlags", flags},
                            {"Attributes", attributes}});
      db.insert("MMVolume", {{"VolumeId", mediaId}, {"MediaId", mediaId}, {"VolumeFlags", volumeFlags}});
    }
    db.insert("MMDrive", {{"DriveId", id}, {"AliasName", "drive " + std::to_string(id)}, {"MasterPoolId", 21},
                          {"DriveOccupied", occupied}, {"MediaId", mediaId}, {"VolumeId", mediaId}});
  }

  std::string ask() {
    std::string text = mm::test::xml(KVGui::EZTapeRotateGetStandaloneDrivesReq());
    EXPECT_EQ(mm::test::dispatchXml(mgr, kRotation, 1, text), 0);  // the dispatcher's result
    return text;
  }

  EvMediaMgr mgr;
};

TEST_F(TapeRotation, RotationStateOfEachDrive) {
  const struct {
    int drive, occupied, medium, flags, attributes, volumeFlags, state;
    const char* why;
  } cases[] = {
      {101, 0, 0, 0, 0, 0, 1, "empty drive"},
      {102, 1, 0, 1, kCanBeRotated, 3, -1, "occupied by a medium not known"},
      {103, 1, 53, 2, kCanBeRotated, 3, 1, "medium not good"},
      {104, 1, 54, 1, kCanBeRotated, 4, 1, "volume flags 4"},
      {105, 1, 55, 1, 0, 3, 0, "medium cannot be rotated"},
      {106, 1, 56, 1, kCanBeRotated, 7, 0, "volume flags 7"},
      {107, 1, 57, 1, kCanBeRotated, 3, 1, "otherwise"},
  };
  for (const auto& c : cases) drive(c.drive, c.occupied, c.medium, c.flags, c.attributes, c.volumeFlags);
  KVGui::EZTapeRotateGetStandaloneDrivesResp answer;
  const std::string text = ask();
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  const MessageList* drives = answer.findList(4);
  ASSERT_NE(drives, nullptr);
  ASSERT_EQ(drives->size(), std::size(cases));
  for (size_t i = 0; i < drives->size(); ++i) {
    SCOPED_TRACE(cases[i].why);
    EXPECT_EQ(drives->at(i).getInt(1), cases[i].drive);
    EXPECT_EQ(drives->at(i).getInt(10), cases[i].medium);
    EXPECT_EQ(drives->at(i).getInt(11), cases[i].state);
  }
  EXPECT_EQ(drives->at(2).getText(6), "B53");
  EXPECT_EQ(drives->at(0).getText(2), "drive 101");
  // The answer's library fields come from the last drive row.
  EXPECT_EQ(answer.getInt(1), 2);
  EXPECT_EQ(answer.getInt(2), 77);
  EXPECT_EQ(answer.getInt(3), 2);
}

// Without standalone drives the libraries are still read: a tape library
// whose spare count equals its low water mark, a disk library whose sizes
// are sent in units of 1,024 MB-columns, 64-bit.
TEST_F(TapeRotation, LibrariesWithoutStandaloneDrives) {
  db.insert("MMLibrary", {{"LibraryId", 5}, {"AliasName", std::string("TapeLib5")}, {"LibraryTypeId", 1},
                          {"Descript", std::string("five")}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 50}, {"LibraryId", 5}, {"SpareGroupType", 2}, {"LowWaterMark", 2}});
  for (int m : {501, 502})
    db.insert("MMMedia", {{"MediaId", m}, {"LibraryId", 5}, {"SpareGroupId", 50}, {"MediaLocation", 1}});
  db.insert("MMLibrary", {{"LibraryId", 6}, {"AliasName", std::string("DiskLib")}, {"LibraryTypeId", 3},
                          {"LowWaterMarkMB", 3000000}});
  db.insert("MMMedia", {{"MediaId", 601}, {"LibraryId", 6}});
  db.insert("MMMediaSide", {{"MediaSideId", 601}, {"MediaId", 601}, {"TotalSpaceMB", 4000000}, {"FreeBytesMB", 10}});
  db.insert("MMMountPath", {{"MountPathId", 60}, {"MountPathName", std::string("[ma] /disk")}, {"LibraryId", 6},
                            {"MediaSideId", 601}});

  KVGui::EZTapeRotateGetStandaloneDrivesResp answer;
  const std::string text = ask();
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  EXPECT_TRUE(answer.findList(4) == nullptr || answer.findList(4)->empty());
  EXPECT_FALSE(answer.isSet(1));
  const MessageList* tapes = answer.findList(5);
  ASSERT_NE(tapes, nullptr);
  ASSERT_EQ(tapes->size(), 2u);  // libraries 2 and 5
  const VLMessageBase& five = tapes->at(1);
  EXPECT_EQ(five.getInt(1), 5);
  EXPECT_EQ(five.getInt(4), 2);
  EXPECT_EQ(five.getInt(5), 1);  // spares at the low water mark
  EXPECT_EQ(five.getInt(9), 2);
  EXPECT_EQ(five.getText(10), "TapeLib5");
  EXPECT_EQ(five.getText(14), "five");
  const MessageList* disks = answer.findList(6);
  ASSERT_NE(disks, nullptr);
  ASSERT_EQ(disks->size(), 1u);
  EXPECT_EQ(disks->at(0).getInt(7), int64_t{4000000} * 1024);
  EXPECT_EQ(disks->at(0).getInt(8), 10 * 1024);
  EXPECT_EQ(disks->at(0).getInt(9), int64_t{3072000000});
}

// A list that cannot be read ends the request with the generic response
// -1 and the database's text; nothing of the lists read before it.
TEST_F(TapeRotation, AFailedReadAnswersTheGenericResponse) {
  drive(101, 0, 0, 0, 0, 0);
  db.exec("DROP VIEW MMS2getMountPathNameGUIView");
  const std::string text = ask();
  KVGui::GenericResp failure;
  ASSERT_EQ(failure.unserialize(text), 0) << text;
  EXPECT_EQ(failure.getInt(1), -1);
  EXPECT_NE(failure.getText(2).find("MMS2getMountPathNameGUIView"), std::string::npos) << failure.getText(2);
  EXPECT_EQ(text.find("drive 101"), std::string::npos);
}

}  // namespace
