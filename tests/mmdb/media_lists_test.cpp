// The media lists of the consoles (KVMMDBLibInfo, KVMMDBSpareGroup): which
// media each list selects, the display bit set of a medium
// (MMMediaDisplayAttributes), the members the shared read fills; and the
// drive object's facts (KVMMdriveInfo).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMDBSpareGroup.h"
#include "platform/mm/KVMMdriveInfo.h"
#include "support/TestDb.h"

namespace {

// The media differ in group, location and library so that each list rule picks other ids, and a
// list that used a neighbour's rule would show a wrong id. The tests add their own rows to this
// data where they need more.
class MediaLists : public mm::test::DbTest {
 protected:
  // Library 3 "Tape Lib": medium 21 identified (in scratch group 20, with
  // data of copy 7 "Primary" of policy 6 "Gold" on its 2-side volumes of 30
  // and 12 MB), 22 unidentified (group 23, type 4), 24 exported to "Vault",
  // 25 in drive 50; medium 26 in library 4.
  MediaLists() {
    db.insert("MMLibrary", {{"LibraryId", 3}, {"AliasName", "Tape Lib"}});
    db.insert("MMSpareGroup", {{"SpareGroupId", 20}, {"LibraryId", 3}, {"SpareGroupName", "Scratch"},
                               {"SpareGroupType", 1}});
    // Type 4 is what makes the media of this group unidentified; medium 22 has nothing else to
    // mark it.
    db.insert("MMSpareGroup", {{"SpareGroupId", 23}, {"LibraryId", 3}, {"SpareGroupType", 4}});
    db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", "Vault"}});
    db.insert("archGroup", {{"id", 6}, {"name", "Gold"}});
    db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 6}, {"name", "Primary"}});
    db.insert("MMMedia", {{"MediaId", 21}, {"LibraryId", 3}, {"BarCode", "B21"}, {"SpareGroupId", 20},
                          {"MediaLocation", 1}});
    db.insert("MMMedia", {{"MediaId", 22}, {"LibraryId", 3}, {"BarCode", "B22"}, {"SpareGroupId", 23}});
    db.insert("MMMedia", {{"MediaId", 24}, {"LibraryId", 3}, {"BarCode", "B24"}, {"MediaLocation", 3},
                          {"ExportLocationId", 5}});
    db.insert("MMMedia", {{"MediaId", 25}, {"LibraryId", 3}, {"BarCode", "B25"}, {"MediaLocation", 2}});
    // Library 4 has no row of its own, and group 20 belongs to library 3. The medium must stay out
    // of library 3's lists but turn up in the list of the group.
    db.insert("MMMedia", {{"MediaId", 26}, {"LibraryId", 4}, {"BarCode", "B26"}, {"SpareGroupId", 20}});
    db.insert("MMMediaSide", {{"MediaSideId", 210}, {"MediaId", 21}});
    db.insert("MMMediaSide", {{"MediaSideId", 211}, {"MediaId", 21}});
    db.insert("MMVolume", {{"VolumeId", 2100}, {"MediaId", 21}, {"MediaSideId", 210}, {"PhysicalBytesMB", 30}});
    db.insert("MMVolume", {{"VolumeId", 2110}, {"MediaId", 21}, {"MediaSideId", 211}, {"PhysicalBytesMB", 12}});
    // The link from medium to policy runs over volume, chunk, chunk mapping and copy. Only volume
    // 2100 holds a chunk, but the size of the medium counts volume 2110 as well.
    db.insert("archChunk", {{"id", 1}, {"volumeId", 2100}});
    db.insert("archChunkMapping", {{"archFileId", 1}, {"archCopyId", 7}, {"archChunkId", 1}});
    db.insert("MMDrive", {{"DriveId", 50}, {"AliasName", "Drive 1"}, {"MediaId", 25}, {"DriveOccupied", 1},
                          {"OfflineReason", 3}, {"LSCTName", "lsct1"}});
  }

  // Keeps the order of the list, so the comparisons below also hold the lists to ascending media
  // ids.
  static std::vector<int> ids(const std::vector<MediaInfoForGUI*>& list) {
    std::vector<int> out;
    for (const MediaInfoForGUI* m : list) out.push_back(m->MediaId);
    return out;
  }
};

TEST_F(MediaLists, EachListSelectsByItsRule) {
  KVMMDBLibInfo lib;
  KVMMDBSpareGroup groups;
  std::vector<MediaInfoForGUI*> identified, unidentified, assigned, exported, group;
  ASSERT_EQ(lib.getMediaListForGUI(3, identified), 0);
  ASSERT_EQ(lib.getUnidentifiedMediaListForGUI(3, unidentified), 0);
  ASSERT_EQ(lib.getAssignedMediaListByLibrary(3, assigned), 0);
  ASSERT_EQ(lib.getExportedMediaListForGUI(3, exported), 0);
  ASSERT_EQ(groups.getMediaListInGroupForGUI(20, group), 0);
  // Medium 22 falls out through its group's type. Media 24 and 25 have no spare group at all and
  // still count as identified, and being exported or in a drive does not remove them.
  EXPECT_EQ(ids(identified), (std::vector<int>{21, 24, 25}));
  EXPECT_EQ(ids(unidentified), (std::vector<int>{22}));
  // Medium 21 is the only one with a chunk that maps to a copy.
  EXPECT_EQ(ids(assigned), (std::vector<int>{21}));
  EXPECT_EQ(ids(exported), (std::vector<int>{24}));
  EXPECT_EQ(ids(group), (std::vector<int>{21, 26}));  // a group's media wherever they are

  // The size is the sum over both sides, 30 + 12 = 42 MB.
  const MediaInfoForGUI& a = *assigned.front();
  EXPECT_EQ(std::make_tuple(a.StoragePolicyId, std::string(a.StoragePolicyName), a.StoragePolicyCopyId,
                            std::string(a.StoragePolicyCopyName), a.PhysicalSizeMB),
            std::make_tuple(6, std::string("Gold"), 7, std::string("Primary"), 42LL));
  EXPECT_STREQ(exported.front()->LocationName, "Vault");
  // The lists hold raw pointers, so each goes back to the class that filled it. The loop runs over
  // the addresses of the vectors because deleteList works on the caller's own vector.
  for (auto* list : {&identified, &unidentified, &assigned, &exported}) KVMMDBLibInfo::deleteList(*list);
  KVMMDBSpareGroup::deleteList(group);
  EXPECT_TRUE(group.empty());
}

TEST_F(MediaLists, TheMediumInADriveWithTheDriveFacts) {
  KVMMDBLibInfo lib;
  MediaInfoForGUI record;
  ASSERT_EQ(lib.getDriveMediaForGUI(50, record), 0);
  EXPECT_EQ(record.MediaId, 25);
  // The location name of a medium in a drive is the drive's alias, so "Drive 1" appears twice.
  // DriveText comes from the drive's LSCTName.
  EXPECT_EQ(std::make_tuple(record.DriveId, std::string(record.DriveName), record.DriveOccupied,
                            std::string(record.DriveText), std::string(record.LocationName)),
            std::make_tuple(50, std::string("Drive 1"), 1, std::string("lsct1"), std::string("Drive 1")));

  // An empty drive, a drive naming a medium without a row, no drive: 100.
  db.insert("MMDrive", {{"DriveId", 51}});
  db.insert("MMDrive", {{"DriveId", 52}, {"MediaId", 99}});
  for (int drive : {51, 52, 53}) {
    // A fresh record for each drive, so that MediaId 0 shows the call filled nothing in. Drive 53
    // is never inserted.
    MediaInfoForGUI untouched;
    EXPECT_EQ(lib.getDriveMediaForGUI(drive, untouched), 100) << drive;
    EXPECT_EQ(untouched.MediaId, 0);
  }
}

TEST_F(MediaLists, DisplayBitsOfAMedium) {
  // The medium row only names its type; the cleaning flag sits here, so this row is needed for the
  // 0x200 case.
  db.insert("MMMediaType", {{"MediaTypeId", 9}, {"IsCleaningMedia", 1}});
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, mm::db::SqlValue>> medium;
    std::vector<int> sideStates;  // volume state of each side, first side first
    long long bits;
  };
  // MediaFlags is a value and not a bit mask: 3 gives 0x40 without the 0x20 of 2. Of Attributes
  // 0x21000000 only 0x1000000 passes. Having more than one side is 0x10 by itself, as the last row
  // shows. States on later sides use bits of their own: {2, 1, 4} gives 0x100 for the full first
  // side, 0x10, and then 0x2000 and 0x8000 instead of the 0x80 and 0x800 of a first side.
  const Case cases[] = {
      {"plain medium", {}, {}, 0},
      {"in a media group", {{"IsInMediaGroup", 1}}, {}, 0x1},
      {"outside the library", {{"MediaLocation", 3}}, {}, 0x2},
      {"bad", {{"MediaFlags", 2}}, {}, 0x20},
      {"deprecated", {{"MediaFlags", 3}}, {}, 0x40},
      {"cleaning type", {{"MediaTypeId", 9}}, {}, 0x200},
      {"last written elsewhere", {{"LastWriteLibraryId", 8}}, {}, 0x40000},
      {"aged", {{"IsAged", 1}}, {}, 0x800000},
      {"attribute bit kept, others not", {{"Attributes", 0x21000000}}, {}, 0x1000000},
      {"first side active", {}, {1}, 0x80},
      {"first side full", {}, {2}, 0x100},
      {"first side aged", {}, {3}, 0x1000},
      {"first side bad", {}, {4}, 0x800},
      {"first side appendable", {}, {7}, 0x200000},
      {"second side appendable", {}, {1, 7}, 0x80 | 0x10 | 0x400000},
      {"three sides", {}, {2, 1, 4}, 0x100 | 0x10 | 0x2000 | 0x8000},
      {"two sides, no states", {}, {0, 0}, 0x10},
  };
  // Ids begin at 101, clear of the media of the fixture.
  int mediaId = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++mediaId;
    auto row = c.medium;
    row.emplace_back("MediaId", mediaId);
    // Library 7 differs from the LastWriteLibraryId 8 of the "last written elsewhere" case; with
    // equal ids that bit would have no cause.
    row.emplace_back("LibraryId", 7);
    db.insert("MMMedia", row);
    // Ten ids are set aside for each medium: 101 gets sides 1010, 1011 and so on. Sides of two
    // media never meet, and the first state goes to the lowest side id.
    int side = mediaId * 10;
    for (int state : c.sideStates) {
      db.insert("MMMediaSide", {{"MediaSideId", side}, {"MediaId", mediaId}});
      // The state belongs to the volume on the side, not to the side, so each side needs a volume.
      db.insert("MMVolume", {{"VolumeId", side}, {"MediaId", mediaId}, {"MediaSideId", side}, {"VolumeFlags", state}});
      ++side;
    }
    std::vector<MediaInfoForGUI*> list;
    KVMMDBSpareGroup groups;
    // Puts the medium into a group numbered like itself, so the list below holds exactly this one
    // medium. The group needs no row of its own for that.
    db.exec("UPDATE MMMedia SET SpareGroupId = ?1 WHERE MediaId = ?1", {int64_t{mediaId}});
    ASSERT_EQ(groups.getMediaListInGroupForGUI(mediaId, list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->Attributes, c.bits);
    KVMMDBSpareGroup::deleteList(list);
  }
}

TEST_F(MediaLists, DriveObjectFactsAndAMissingDrive) {
  KVMMdriveInfo drive(50, 1);
  EXPECT_EQ(drive.getMediaID(), 25);
  EXPECT_EQ(drive.isDriveOccupied(), 1);
  EXPECT_EQ(drive.getOfflineReason(), 3);

  // A drive without a row can still be constructed. It answers -1 from each getter, which differs
  // from the real values 25, 1 and 3 above.
  KVMMdriveInfo missing(77, 1);
  EXPECT_EQ(missing.getMediaID(), -1);
  EXPECT_EQ(missing.isDriveOccupied(), -1);
  EXPECT_EQ(missing.getOfflineReason(), -1);
  int code = 0;
  // Null with size 0 asks for the code alone, without its text.
  missing.GetLastError(code, nullptr, 0);
  // The drive's own error code, not the database's 100: handlers localize
  // the code, and 100 is another error's.
  EXPECT_EQ(code, KVMMdriveInfo::kErrInvalidDrive);
}

}  // namespace
