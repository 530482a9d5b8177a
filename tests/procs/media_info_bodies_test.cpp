// The SQLite bodies of the media information procedures, the media list of
// a drive's recording formats and the erasable media list, run through
// their bindings on the configuration of MediaConfig.h with the job data:
// one medium's properties (none for an unknown medium), its sides first side
// first, its storage policy copy, the sides a drive can use with their skip
// flags, and the sides marked erasable.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Db/Proc/MMS2GetErasableMediaAndSideList.h"
#include "Db/Proc/MMS2GetMediaAGCInfo.h"
#include "Db/Proc/MMS2GetMediaBasicInfoSP.h"
#include "Db/Proc/MMS2GetMediaListByDriveRecFmt.h"
#include "Db/Proc/MMS2GetMediaSideList.h"
#include "procs/BaseScope.h"
#include "procs/MediaConfig.h"
#include "procs/ReadRows.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;

// Runs the media procedures against the shared configuration plus job data. Tests add the media,
// sides and volumes they need through the inherited helpers, change single columns with SQL, and
// then compare rows as tuples or field by field. Ids such as medium 1001 with sides 5011 and 5012,
// or media group 91, come from that shared data.
class MediaInfoBodies : public mm::test::MediaConfig {
 protected:
  void SetUp() override {
    // The base configuration has to be in place first, since the job data is added on top of it.
    MediaConfig::SetUp();
    addJobs();
  }
};

TEST_F(MediaInfoBodies, BasicInfoIsOneRowOfTheMediumsPlaceGroupsAndOrigin) {
  // The id 6 and the number 1206 differ on purpose: the row returns both, in o_origMediaDBDomionId
  // and o_origMediaDomionId, and a mix-up of the two would show.
  db.insert("APP_Domion", {{"id", 6}, {"number", 1206}, {"aliasName", "west"}});
  // The expiry is 2 to the power 40, too large for 32 bits, so a column or field narrowed to int
  // would fail the comparison below. LastWriteLibraryId 2 differs from the medium's library 1 to
  // keep the two library names apart.
  db.exec("UPDATE MMMedia SET origYDdomionID = 6, LastWriteLibraryId = 2, retentionExpireTime = ?1, "
          "PinMediaExpireTime = 99, ExtendedAttributes = 5, Attributes = 3 WHERE MediaId = 1001",
          {int64_t{1} << 40});
  db.exec("UPDATE MMLibrary SET UseWithinDaysInSec = 3600, LibraryAttribute = 512, StartVMSElementAddress = 500 "
          "WHERE LibraryId = 1");
  // The volume's attributes come back as o_guiAttributes, while the medium's own value 3 comes
  // back as o_mediaAttributes.
  db.exec("UPDATE MMVolume SET Attributes = 0x200000 WHERE VolumeId = 8012");
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetMediaBasicInfoSP info(nullptr);
    info.setIsolationType(4);
    info.setValues(1001);
    const auto rows = readRows(info, [](const MMS2GetMediaBasicInfoSP_t& r) { return r; });
    ASSERT_EQ(rows.size(), 1u);
    const MMS2GetMediaBasicInfoSP_t& r = rows[0];
    EXPECT_EQ(r.o_numSides, 2);
    EXPECT_EQ(r.o_libraryId, 1);
    EXPECT_STREQ(r.o_libraryAliasName, "Tape A");
    EXPECT_EQ(r.o_libUseAppendableMedia, 3600);
    EXPECT_EQ(r.o_libAttribute, 512);
    EXPECT_EQ(r.o_lastWriteLibraryId, 2);
    EXPECT_STREQ(r.o_lastWriteLibraryName, "Tape B");
    EXPECT_EQ(r.o_scratchPoolId, 31);
    EXPECT_STREQ(r.o_scratchPoolName, "Default A");
    EXPECT_EQ(r.o_scratchPoolType, 2);
    EXPECT_STREQ(r.o_barCode, "A001");
    EXPECT_STREQ(r.o_uniqueId, "UA001");
    EXPECT_EQ(r.o_mediaLocation, 1);
    EXPECT_EQ(r.o_slotId, 501);
    EXPECT_STREQ(r.o_slotLocation, "slot 501");
    EXPECT_EQ(r.o_isMediaAtVMS, 1);  // slot 501 at or after element 500
    // The medium lies in a slot, so no drive is named; the next test covers the opposite case.
    EXPECT_EQ(r.o_driveId, 0);
    EXPECT_EQ(r.o_containerId, 77);
    EXPECT_STREQ(r.o_containerName, "Box 7");
    EXPECT_EQ(r.o_mediaGroupId, 91);
    EXPECT_EQ(r.o_streamNumber, 2);
    EXPECT_EQ(r.o_isInMediaGroup, 1);
    EXPECT_EQ(r.o_origMediaDBDomionId, 6);
    EXPECT_EQ(r.o_origMediaDomionId, 1206);
    EXPECT_STREQ(r.o_origMediaDomionName, "west");
    EXPECT_EQ(r.o_estimatedReturnToSpareTime, int64_t{1} << 40);
    EXPECT_EQ(r.o_pinMediaExpireTime, 99);
    EXPECT_EQ(r.o_extendedMediaAttribute, 5);
    EXPECT_EQ(r.o_mediaAttributes, 3);
    EXPECT_EQ(r.o_guiAttributes, 0x200000);  // the latest volume's
  }
}

// A medium in a drive names the drive; one without place, group or library
// reads 0 and empty names.
TEST_F(MediaInfoBodies, BasicInfoOfAMediumInADriveAndOfOneWithoutAnything) {
  // Both tables are changed together: the drive row names the medium, and the medium's location
  // says it is in a drive. The expected drive id and location come from this drive row.
  db.exec("UPDATE MMDrive SET MediaId = 2001 WHERE DriveId = 102");
  db.exec("UPDATE MMMedia SET MediaLocation = 2 WHERE MediaId = 2001");
  MMS2GetMediaBasicInfoSP info(nullptr);
  info.setValues(2001);
  ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
  EXPECT_EQ(info.getDataPtr()->o_driveId, 102);
  EXPECT_STREQ(info.getDataPtr()->o_driveLocation, "drive 102");
  EXPECT_EQ(info.getDataPtr()->o_mediaGroupId, 0);
  // Library 9, media type 99 and spare group 99 do not exist, and the medium has no side. The row
  // must still come, so these lookups may not filter the medium out.
  medium(3001, "LOOSE", 9, 99, 99, 0);
  info.setValues(3001);
  ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
  const MMS2GetMediaBasicInfoSP_t& r = *info.getDataPtr();
  EXPECT_EQ(r.o_numSides, 0);
  EXPECT_STREQ(r.o_libraryAliasName, "");
  EXPECT_STREQ(r.o_scratchPoolName, "");
  EXPECT_EQ(r.o_slotId, 0);
  EXPECT_EQ(r.o_containerId, 0);
  EXPECT_STREQ(r.o_containerName, "");
}

TEST_F(MediaInfoBodies, AnUnknownMediumHasNoBasicInfoRow) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetMediaBasicInfoSP info(nullptr);
    info.setValues(9999);
    // Code 100 means no row at all, unlike medium 3001 above, whose row exists but is mostly zeros
    // and empty names.
    EXPECT_EQ(getOneRow(&info, false, -1, 0), 100);
  }
}

// Sides come in side order whatever order they were added in, each with its
// latest volume's figures; a side without a volume reads 0.
TEST_F(MediaInfoBodies, SidesComeFirstSideFirstWithTheirVolumes) {
  volume(8013, 1001, 5012, 91);  // a later volume of the second side
  // Job id 2 to the power 33 does not fit in 32 bits, so it proves that the whole id travels
  // through the binding.
  db.exec("UPDATE MMVolume SET VolumeFlags = 2, VolumeFullReason = 4, VolumeFullJobId = ?1 WHERE VolumeId = 8013",
          {int64_t{1} << 33});
  db.exec("UPDATE MMMediaSide SET TotalSpaceMB = ?1 WHERE MediaSideId = 5011", {int64_t{3} << 32});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetMediaSideList sides(nullptr);
    sides.setIsolationType(4);
    sides.setValues(1001);
    // The tuple type is deduced from the row's fields, and comparing vectors needs identical
    // element types. The comparison with Row therefore also fixes the field types at compile time:
    // a changed integer width would not build.
    const auto rows = readRows(sides, [](const MMS2GetMediaSideList_t& r) {
      return std::tuple{r.sideId, std::string(r.sideName), r.volumeId, r.numMounts, r.volumeFlags,
                        r.volumeFullJobId, r.totalSpaceMB};
    });
    using Row = std::tuple<int, std::string, int, int, int, long long, long long>;
    // Side 5012 reports volume 8013 with its 13 mounts and not the earlier volume. Its total space
    // stays 0, since the update above touched 5011 alone.
    EXPECT_EQ(rows, (std::vector<Row>{{5011, "A001_1", 8011, 11, 0, 0, 3LL << 32},
                                      {5012, "A001_2", 8013, 13, 2, 1LL << 33, 0}}));
    sides.setValues(1002);
    // Medium 1002 has a side but no volume, so it gives one row with volume 0; the unknown medium
    // below gives no row.
    EXPECT_EQ(readRows(sides, [](const MMS2GetMediaSideList_t& r) { return std::pair{r.sideId, r.volumeId}; }),
              (std::vector<std::pair<int, int>>{{5021, 0}}));
    sides.setValues(9999);
    EXPECT_TRUE(readRows(sides, [](const MMS2GetMediaSideList_t& r) { return r.sideId; }).empty());
  }
}

TEST_F(MediaInfoBodies, StoragePolicyCopyOfTheMediumsMediaGroup) {
  MMS2GetMediaAGCInfo copy(nullptr);
  copy.setValues(1001);
  ASSERT_EQ(getOneRow(&copy, false, -1, 0), 0);
  const MMS2GetMediaAGCInfo_t& r = *copy.getDataPtr();
  EXPECT_EQ(r.copyId, 81);
  EXPECT_STREQ(r.copyName, "Primary");
  EXPECT_EQ(r.spId, 80);
  EXPECT_STREQ(r.spName, "SP Gold");
  EXPECT_EQ(r.libraryId, 1);
  EXPECT_EQ(r.scratchPoolId, 31);
  // No data path exists yet. The copy is still returned, with drive pool 0.
  EXPECT_EQ(r.drivePoolId, 0);
  // The path with the lower id leads to another library's pool. Getting 111 below shows that the
  // pool is chosen by the medium's library and not by taking the first data path.
  db.insert("MMDataPath", {{"DataPathId", 1}, {"CopyId", 81}, {"DrivePoolId", 112}});  // library 2's pool
  db.insert("MMDataPath", {{"DataPathId", 2}, {"CopyId", 81}, {"DrivePoolId", 111}});
  // Setting the inputs again starts a new run, which is what lets the same binding see the data
  // paths just inserted.
  copy.setValues(1001);
  ASSERT_EQ(getOneRow(&copy, false, -1, 0), 0);
  EXPECT_EQ(copy.getDataPtr()->drivePoolId, 111);
  for (int none : {1002, 2001, 9999}) {  // no media group (2001 holds data, outside any group)
    copy.setValues(none);
    EXPECT_EQ(getOneRow(&copy, false, -1, 0), 100) << none;
  }
}

// Library 1's sides whose media type drive 101 takes, with the flags the
// callers skip by; a medium in drive 101 names the drive's reservation.
TEST_F(MediaInfoBodies, MediaOfADriveByRecordingFormatWithTheirSkipFlags) {
  medium(1006, "W001", 1, 40, 31, 0);
  side(5061, 1006, "W001_1");
  medium(1007, "D001", 1, 20, 31, 0);  // no recording format of drive type 1
  side(5071, 1007, "D001_1");
  // Medium 1002 now sits in drive 101, and the reservation names that drive, not the medium.
  // Reservation 444 must therefore reach 1002's row through the drive and leave the other rows at
  // 0.
  db.exec("UPDATE MMDrive SET MediaId = 1002 WHERE DriveId = 101");
  db.insert("MMResource", {{"ReservationId", 444}, {"DriveId", 101}});
  db.exec("UPDATE MMMedia SET IsAged = 1 WHERE MediaId = 1002");
  MMS2GetMediaListByDriveRecFmt list(nullptr);
  list.setIsolationType(4);
  list.setValues(101);
  using Row = std::tuple<int, int, int, int, int, int, int>;
  const auto rows = readRows(list, [](const MMS2GetMediaListByDriveRecFmt_t& r) {
    return Row{r.o_mediaId, r.o_mediaSideId, r.o_isCleaningMedia, r.o_isWormMedia, r.o_isDeprecatable, r.o_isAged,
               r.o_reservationId};
  });
  // One row per side, so medium 1001 appears twice. Cleaning medium 1003, deprecatable 1004 and
  // aged 1002 and 1005 are listed with their flags set instead of being left out, because skipping
  // is the caller's decision. Medium 1007 is missing because drive 101 does not take its media
  // type 20.
  EXPECT_EQ(rows, (std::vector<Row>{{1001, 5011, 0, 0, 0, 0, 0},
                                    {1001, 5012, 0, 0, 0, 0, 0},
                                    {1002, 5021, 0, 0, 0, 1, 444},
                                    {1003, 5031, 1, 0, 0, 0, 0},
                                    {1004, 5041, 0, 0, 1, 0, 0},
                                    {1005, 5051, 0, 0, 0, 1, 0},
                                    {1006, 5061, 0, 1, 0, 0, 0}}));
  // Drive 104 gives a different medium, 4001, so the list follows the drive's library and formats;
  // an unknown drive gives an empty list and no error.
  list.setValues(104);
  EXPECT_EQ(readRows(list, [](const MMS2GetMediaListByDriveRecFmt_t& r) { return r.o_mediaId; }),
            (std::vector<int>{4001}));
  list.setValues(999);
  EXPECT_TRUE(readRows(list, [](const MMS2GetMediaListByDriveRecFmt_t& r) { return r.o_mediaId; }).empty());
}

TEST_F(MediaInfoBodies, ErasableSidesOfTheLibrarysMedia) {
  // States 1 and 2 both count as erasable. Side 6011 is marked as well but must not show up for
  // library 1.
  db.exec("UPDATE MMMediaSide SET ErasableState = 1 WHERE MediaSideId IN (5012, 6011)");
  db.exec("UPDATE MMMediaSide SET ErasableState = 2 WHERE MediaSideId = 5021");
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetErasableMediaAndSideList erasable(nullptr);
    erasable.setIsolationType(4);
    erasable.setValues(1);
    using Row = std::tuple<int, std::string, std::string, int, std::string, int>;
    // Medium 1001 has two sides, yet only the marked 5012 is listed. The last column is 1 for it,
    // as it is in media group 91, and 0 for 1002, which is in none.
    EXPECT_EQ(readRows(erasable,
                       [](const MMS2GetErasableMediaAndSideList_t& r) {
                         return Row{r.MediaId, r.MediaBarCode, r.MediaUniqueId, r.MediaSideId, r.MediaSideName,
                                    r.MediaIsInMediaGrouip};
                       }),
              (std::vector<Row>{{1001, "A001", "UA001", 5012, "A001_2", 1}, {1002, "A002", "UA002", 5021, "side 5021", 0}}));
    erasable.setValues(4);
    EXPECT_TRUE(readRows(erasable, [](const MMS2GetErasableMediaAndSideList_t& r) { return r.MediaId; }).empty());
  }
}

}  // namespace
