// The media, volume, media type, spare group and export location bindings
// read rows with the where clauses their callers use, on both database
// bases: a medium by id (either spelling of the column), one binding object
// reused across ids, a volume by side name or by medium and side, a media
// type by id, a library's default spare group, an export location by id.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "Db/Tbl/MMExportLocation.h"
#include "Db/Tbl/MMMedia.h"
#include "Db/Tbl/MMMediaType.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/MMVolume.h"
#include "platform/db/DBtable.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlValue;

// The fixed integer type spares the callers a cast for small ids and 64-bit times alike.
SqlValue num(long long value) { return SqlValue(int64_t{value}); }
SqlValue text(const std::string& value) { return SqlValue(value); }

// As the flag is static, it affects all binding objects in the process and not just those of one
// test. It is therefore set before each body and returned to 1 afterwards, even when an assertion
// ends the body early.
class MediaTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { DBtable::b_newDBBase = GetParam(); }
  void TearDown() override { DBtable::b_newDBBase = 1; }

  mm::test::TestDb db;
};

TEST_P(MediaTables, MediumByIdUnderEitherSpellingOfTheColumn) {
  // Two texts are made longer than usual to show the two ways of reading: Descript with 3000
  // characters comes back whole, HwEncKey with 200 is cut to its field.
  db.insert("MMMedia", {{"MediaId", num(7)},
                        {"BarCode", text("BC0007")},
                        {"LibraryId", num(3)},
                        {"MediaTypeId", num(10001)},
                        {"Descript", text(std::string(3000, 'd'))},
                        {"retentionExpireTime", num(1LL << 40)},
                        {"Attributes", num(0x20000000)},
                        {"HwEncKey", text(std::string(200, 'k'))}});
  db.insert("MMMedia", {{"MediaId", num(8)}, {"BarCode", text("BC0008")}});

  MMMedia byId(nullptr);
  ASSERT_EQ(byId.setWhere("MediaId = %d", 7), 0);
  ASSERT_EQ(getOneRow(&byId, false, -1, 0), 0);
  const MMMedia_t& row = *byId.getDataPtr();
  EXPECT_EQ(row.MediaId, 7);
  EXPECT_STREQ(row.BarCode, "BC0007");
  EXPECT_EQ(row.LibraryId, 3);
  EXPECT_EQ(row.MediaTypeId, 10001);
  EXPECT_EQ(row.Attributes, 0x20000000);
  // This must stop the test on failure, because the next line builds a std::string from the
  // pointer and that is undefined for null.
  ASSERT_NE(row.Descript, nullptr);
  EXPECT_EQ(std::string(row.Descript), std::string(3000, 'd'));  // heap text: no width
  EXPECT_EQ(std::string(row.HwEncKey), std::string(114, 'k'));   // 115 bytes with the NUL

  MMMedia lowerCase(nullptr);
  // The same row is found although the column is spelled with a small m, so callers may use either
  // form.
  ASSERT_EQ(lowerCase.setWhere("mediaId = %d", 7), 0);
  ASSERT_EQ(getOneRow(&lowerCase, false, -1, 0), 0);
  EXPECT_EQ(lowerCase.getDataPtr()->retentionExpireTime, 1LL << 40);
}

// One object serves a whole list of ids; an id without a row answers 100
// and leaves the row of the previous read in place.
TEST_P(MediaTables, OneObjectReusedAcrossIds) {
  db.insert("MMMedia", {{"MediaId", num(1)}, {"BarCode", text("A1")}, {"Descript", text("one")}});
  db.insert("MMMedia", {{"MediaId", num(2)}, {"BarCode", text("A2")}});

  MMMedia media(nullptr);
  std::string barcodes;
  // Medium 9 does not exist and comes last, so what remains in the buffer afterwards is the row of
  // medium 1.
  for (int id : {2, 1, 9}) {
    // A new where clause replaces the one before. If they added up, MediaId = 2 and MediaId = 1
    // would be required together and the second read would find nothing.
    ASSERT_EQ(media.setWhere("MediaId = %d", id), 0);
    const int code = getOneRow(&media, false, -1, 0);
    if (id == 9) {
      EXPECT_EQ(code, 100);
      continue;
    }
    ASSERT_EQ(code, 0) << media.getErrorStr(code);
    barcodes += std::string(barcodes.empty() ? "" : ",") + media.getDataPtr()->BarCode;
  }
  EXPECT_EQ(barcodes, "A2,A1");
  // The buffer still shows medium 1 after the miss on 9, so a caller has to test the return code
  // and cannot tell a miss from the row. The heap text also remains readable.
  EXPECT_EQ(media.getDataPtr()->MediaId, 1);
  EXPECT_STREQ(media.getDataPtr()->Descript, "one");

  // A new object shows the difference: with no earlier read, a miss leaves zero, empty text and a
  // null pointer.
  MMMedia fresh(nullptr);
  ASSERT_EQ(fresh.setWhere("MediaId = %d", 9), 0);
  EXPECT_EQ(getOneRow(&fresh, false, -1, 0), 100);
  EXPECT_EQ(fresh.getDataPtr()->LibraryId, 0);
  EXPECT_STREQ(fresh.getDataPtr()->BarCode, "");
  EXPECT_EQ(fresh.getDataPtr()->Descript, nullptr);
}

// The side name is resolved by a subquery within the where clause, so one read is enough. For an
// unknown name the subquery yields NULL, the comparison is not true for any row, and the result is
// 0, the same as for a side without volumes.
int volumeBySideName(const char* sideName) {
  MMVolume volume(nullptr);
  EXPECT_EQ(volume.setWhere(
                "MediaSideId = (select MediaSideId from MMMediaSide where SideName = '%s')",
                sideName),
            0);
  const int code = getOneRow(&volume, false, -1, 0);
  EXPECT_TRUE(code == 0 || code == 100) << volume.getErrorStr(code);
  return code == 0 ? volume.getDataPtr()->VolumeId : 0;
}

// A sideId of 0 stands for any side of the medium, so 0 cannot be used to ask for a particular
// side. The result is the volume id, or 0 when nothing matches.
int volumeByMedium(int mediaId, int sideId) {
  MMVolume volume(nullptr);
  const int set = sideId != 0
                      ? volume.setWhere("MediaId = %d AND MediaSideId = %d", mediaId, sideId)
                      : volume.setWhere("MediaId = %d", mediaId);
  EXPECT_EQ(set, 0);
  const int code = getOneRow(&volume, false, -1, 0);
  // An unexpected code fails the test here but does not end it, and the caller then gets 0.
  EXPECT_TRUE(code == 0 || code == 100) << volume.getErrorStr(code);
  return code == 0 ? volume.getDataPtr()->VolumeId : 0;
}

TEST_P(MediaTables, VolumeBySideNameOrByMediumAndSide) {
  db.insert("MMMediaSide", {{"MediaSideId", num(5)}, {"MediaId", num(1)}, {"SideName", text("A_1")}});
  db.insert("MMMediaSide", {{"MediaSideId", num(6)}, {"MediaId", num(1)}, {"SideName", text("A_2")}});
  db.insert("MMMediaSide", {{"MediaSideId", num(7)}, {"MediaId", num(2)}, {"SideName", text("O'Neil")}});
  // This side has no volume, which separates an existing side without volumes from a name that
  // does not exist.
  db.insert("MMMediaSide", {{"MediaSideId", num(8)}, {"MediaId", num(2)}, {"SideName", text("bare")}});
  // Written out of id order: a medium's first volume is its lowest VolumeId.
  for (const auto& [volume, media, side] :
       {std::tuple{12, 1, 6}, std::tuple{10, 1, 5}, std::tuple{11, 1, 6}, std::tuple{20, 2, 7}}) {
    db.insert("MMVolume", {{"VolumeId", num(volume)},
                           {"MediaId", num(media)},
                           {"MediaSideId", num(side)},
                           {"VolumeName", text("V" + std::to_string(volume))},
                           {"LastSizeUpdateTime", num(1LL << 36)}});
  }

  struct Case {
    const char* sideName;
    int volumeId;
  };
  // A_2 is side 6, which has volumes 12 and 11, so the lower id 11 is expected. The spelling a_1
  // finds A_1, and O'Neil must be matched with its apostrophe. The last name contains quotes that
  // belong to the text; were they to end the literal, the subquery would match sides and return a
  // volume.
  for (const Case& c : {Case{"A_2", 11}, Case{"a_1", 10}, Case{"O'Neil", 20}, Case{"bare", 0},
                        Case{"none", 0}, Case{"x' OR '1'='1", 0}}) {
    EXPECT_EQ(volumeBySideName(c.sideName), c.volumeId) << c.sideName;
  }
  EXPECT_EQ(volumeByMedium(1, 6), 11);
  // Without a side, medium 1 offers volumes 10, 11 and 12, and the lowest is 10. With side 6 the
  // choice above was between 11 and 12.
  EXPECT_EQ(volumeByMedium(1, 0), 10);
  EXPECT_EQ(volumeByMedium(2, 0), 20);
  // Medium 2 has a volume, but on side 7, so asking for side 8 gives 0. Both conditions must hold
  // together.
  EXPECT_EQ(volumeByMedium(2, 8), 0);
  EXPECT_EQ(volumeByMedium(3, 0), 0);

  MMVolume whole(nullptr);
  ASSERT_EQ(whole.setWhere("MediaId = %d", 2), 0);
  ASSERT_EQ(getOneRow(&whole, false, -1, 0), 0);
  EXPECT_STREQ(whole.getDataPtr()->VolumeName, "V20");
  EXPECT_EQ(whole.getDataPtr()->LastSizeUpdateTime, 1LL << 36);
}

TEST_P(MediaTables, MediaTypeById) {
  db.insert("MMMediaType", {{"MediaTypeId", num(10001)},
                            {"MediaTypeName", text("Magnetic")},
                            {"MaxConcurrentWriters", num(25)},
                            {"IsWormMedia", num(0)}});
  // This type has a lower id than 10001 and must not be returned in its place.
  db.insert("MMMediaType",
            {{"MediaTypeId", num(20)}, {"MediaTypeName", text("LTO-9 WORM")}, {"IsWormMedia", num(1)}});

  MMMediaType type(nullptr);
  ASSERT_EQ(type.setWhere("MediaTypeId = %d", 10001), 0);
  ASSERT_EQ(getOneRow(&type, false, -1, 0), 0);
  EXPECT_STREQ(type.getDataPtr()->MediaTypeName, "Magnetic");
  EXPECT_EQ(type.getDataPtr()->MaxConcurrentWriters, 25);

  MMMediaType missing(nullptr);
  ASSERT_EQ(missing.setWhere("MediaTypeId = %d", 3), 0);
  EXPECT_EQ(getOneRow(&missing, false, -1, 0), 100);
  EXPECT_STREQ(missing.getDataPtr()->MediaTypeName, "");
}

// The default spare group of a library is its group of type 2; with several,
// the lowest SpareGroupId; with none, no row.
TEST_P(MediaTables, DefaultSpareGroupOfALibrary) {
  // Groups 8 and 5 both qualify for library 3, and 5 wins by its lower id although it is written
  // second. Group 4 is lower still but has type 1. Library 4 has a group of type 32, which must
  // not count as type 2.
  for (const auto& [group, library, type] :
       {std::tuple{8, 3, 2}, std::tuple{5, 3, 2}, std::tuple{4, 3, 1}, std::tuple{6, 4, 32}}) {
    db.insert("MMSpareGroup", {{"SpareGroupId", num(group)},
                               {"SpareGroupName", text("Gruppe \xc3\xbc" + std::to_string(group))},
                               {"LibraryId", num(library)},
                               {"SpareGroupType", num(type)},
                               {"LowWaterMarkTime", num(1LL << 34)}});
  }
  struct Case {
    int libraryId;
    int code;
    int spareGroupId;
  };
  // Library 9 has no groups at all, library 4 has one of another type, and both must answer 100.
  // The object is created anew for each case, so the expected id 0 cannot be a leftover from
  // library 3.
  for (const Case& c : {Case{3, 0, 5}, Case{4, 100, 0}, Case{9, 100, 0}}) {
    MMSpareGroup group(nullptr);
    ASSERT_EQ(group.setWhere("LibraryId = %d and SpareGroupType = 2", c.libraryId), 0);
    EXPECT_EQ(getOneRow(&group, false, -1, 0), c.code) << "library " << c.libraryId;
    EXPECT_EQ(group.getDataPtr()->SpareGroupId, c.spareGroupId) << "library " << c.libraryId;
  }

  MMSpareGroup byId(nullptr);
  ASSERT_EQ(byId.setWhere("SpareGroupId = %d", 8), 0);
  ASSERT_EQ(getOneRow(&byId, false, -1, 0), 0);
  // The literal is split before the 8 because a hex escape takes in all hex digits that follow,
  // and \xbc8 would be read as one oversized value.
  EXPECT_STREQ(byId.getDataPtr()->SpareGroupName, "Gruppe \xc3\xbc" "8");
  EXPECT_EQ(byId.getDataPtr()->LowWaterMarkTime, 1LL << 34);
}

TEST_P(MediaTables, ExportLocationById) {
  // The GUID has 36 characters, so its field must be wide enough to return it without cutting.
  db.insert("MMExportLocation", {{"ExportLocationId", num(4)},
                                 {"ExportLocation", text("Vault North")},
                                 {"Type", num(1)},
                                 {"Descript", text("off site")},
                                 {"GUID", text("6F9619FF-8B86-D011-B42D-00C04FC964FF")}});

  MMExportLocation location(nullptr);
  ASSERT_EQ(location.setWhere("ExportLocationId = %d", 4), 0);
  ASSERT_EQ(getOneRow(&location, false, -1, 0), 0);
  EXPECT_STREQ(location.getDataPtr()->ExportLocation, "Vault North");
  EXPECT_EQ(location.getDataPtr()->Type, 1);
  EXPECT_STREQ(location.getDataPtr()->Descript, "off site");
  EXPECT_STREQ(location.getDataPtr()->GUID, "6F9619FF-8B86-D011-B42D-00C04FC964FF");

  MMExportLocation missing(nullptr);
  ASSERT_EQ(missing.setWhere("ExportLocationId = %d", 5), 0);
  EXPECT_EQ(getOneRow(&missing, false, -1, 0), 100);
  // After a miss on a new object both the id and the fixed-width text are still in their cleared
  // state.
  EXPECT_EQ(missing.getDataPtr()->ExportLocationId, 0);
  EXPECT_STREQ(missing.getDataPtr()->ExportLocation, "");
}

INSTANTIATE_TEST_SUITE_P(Bases, MediaTables, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("NewBase") : std::string("OldBase");
                         });

}  // namespace
