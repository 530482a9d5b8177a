// The SQLite bodies of the media group procedures, run through their
// bindings on the configuration of MediaConfig.h: a library's spare media
// groups, its groups of one type, one group's properties, the media types of
// a tape library, and the spare groups chosen by the three selectors.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/MMS2GetMediaGroupListForLibByMGType.h"
#include "Db/Proc/MMS2GetNonMagLibMediaTypeList.h"
#include "Db/Proc/MMS2GetScratchPoolInfo.h"
#include "Db/Proc/MMS2GetSpareGroupsByLibraryOrDrivePool.h"
#include "Db/Proc/MMS2getScratchPoolListForLib.h"
#include "procs/BaseScope.h"
#include "procs/MediaConfig.h"
#include "procs/ReadRows.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;

// Adds nothing to MediaConfig, so a test starts from the shared configuration, adds or updates the
// rows it needs, runs a binding and compares what comes back. Groups, media types and drive pools
// are named by their ids there, so a change to MediaConfig.h moves the expected values here.
class MediaGroupBodies : public mm::test::MediaConfig {};

TEST_F(MediaGroupBodies, SpareGroupsOfALibraryLeaveTheSystemKindsOut) {
  // The last three arguments are library, group type and default media type. Both groups belong to
  // library 1 and differ from the expected 31 and 35 by their types 16 and 128, which is what must
  // keep them off the list.
  spareGroup(36, "Foreign A", 1, 16, 0);
  spareGroup(37, "Catalog A", 1, 128, 0);
  for (int newBase : {1, 0}) {
    // Declared before the binding, so the binding is created, run and destroyed while this base
    // setting is in force.
    BaseScope base(newBase);
    MMS2getScratchPoolListForLib list(nullptr);
    list.setIsolationType(4);
    const auto pick = [](const MMS2getScratchPoolListForLib_t& r) {
      // The name is a character array. Without the std::string the deduced pair would hold a
      // pointer, and the comparison would be of addresses instead of text.
      return std::pair{r.scratchPoolId, std::string(r.scratchPoolName)};
    };
    list.setValues(1);
    EXPECT_EQ(readRows(list, pick), (std::vector<std::pair<int, std::string>>{{31, "Default A"}, {35, "Spare A2"}}));
    list.setValues(4);
    EXPECT_TRUE(readRows(list, pick).empty());
  }
}

TEST_F(MediaGroupBodies, GroupsOfOneTypeInOneLibrary) {
  db.exec("UPDATE MMSpareGroup SET LowWaterMark = 4, LastUpdateTime = 1700000000 WHERE SpareGroupId = 33");
  // Same type 32 but in library 2: the query for library 1 must return group 33 alone, which shows
  // that the library counts as well as the type.
  spareGroup(38, "Cleaning B", 2, 32, 0);
  MMS2GetMediaGroupListForLibByMGType groups(nullptr);
  using Row = std::tuple<int, std::string, int, int, int, std::string>;
  const auto pick = [](const MMS2GetMediaGroupListForLibByMGType_t& r) {
    return Row{r.o_GroupId, r.o_GroupName, r.o_lowWaterMark, r.o_lastUpdateTime, r.o_defaultMediaType,
               r.o_defMediaTypeName};
  };
  groups.setValues(1, 32);
  EXPECT_EQ(readRows(groups, pick), (std::vector<Row>{{33, "Cleaning A", 4, 1700000000, 30, "CLN"}}));
  groups.setValues(1, 8);
  // Group 34 has no default media type. The row still comes, with media type 0 and an empty name,
  // so a failed media type lookup must not drop the group.
  EXPECT_EQ(readRows(groups, pick), (std::vector<Row>{{34, "Deprecated A", 0, 0, 0, ""}}));
  for (int none : {4, 64, 40}) {  // 40 is no group type: 8 | 32 does not match either
    groups.setValues(1, none);
    EXPECT_TRUE(readRows(groups, pick).empty()) << none;
  }
}

TEST_F(MediaGroupBodies, GroupPropertiesAreOneRowForAnExistingGroupOnly) {
  db.exec("UPDATE MMSpareGroup SET LowWaterMark = 3, HighWaterMark = 9, Attributes = 5, LastUpdateTime = 77 "
          "WHERE SpareGroupId = 31");
  spareGroup(39, "Missing type", 1, 1, 55);
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetScratchPoolInfo info(nullptr);
    info.setIsolationType(4);
    info.setValues(31);
    // Copies whole rows out of the binding, so the reference taken below points into this vector
    // and stays valid while the binding is run again for other groups.
    const auto rows = readRows(info, [](const MMS2GetScratchPoolInfo_t& r) { return r; });
    ASSERT_EQ(rows.size(), 1u);
    const MMS2GetScratchPoolInfo_t& r = rows[0];
    EXPECT_STREQ(r.scratchPoolName, "Default A");
    EXPECT_EQ(r.lowWaterMark, 3);
    EXPECT_EQ(r.highWaterMark, 9);
    EXPECT_EQ(r.attributes, 5);
    EXPECT_EQ(r.numMedia, 3);  // 1001, 1002, 1005
    EXPECT_EQ(r.lastUpdateTime, 77);
    EXPECT_EQ(r.scratchPoolType, 2);
    EXPECT_EQ(r.libraryId, 1);
    EXPECT_EQ(r.defaultMediaTypeId, 10);
    EXPECT_STREQ(r.defaultMediaTypeName, "LTO5");
    for (int noType : {35, 39}) {  // none, and one that does not exist
      info.setValues(noType);
      ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
      // Group 39 stores media type 55, which has no row. The body reports 0 and not the stored 55,
      // so a caller sees the same answer as for group 35, which has none.
      EXPECT_EQ(info.getDataPtr()->defaultMediaTypeId, 0) << noType;
      EXPECT_STREQ(info.getDataPtr()->defaultMediaTypeName, "");
    }
    info.setValues(99);
    // 100 is the result for no row, against 0 for a fetched one; an unknown group is told apart
    // from a group with empty properties this way.
    EXPECT_EQ(getOneRow(&info, false, -1, 0), 100);
  }
}

TEST_F(MediaGroupBodies, MediaTypesOfATapeLibrarysDrives) {
  MMS2GetNonMagLibMediaTypeList types(nullptr);
  types.setIsolationType(4);
  using Row = std::tuple<int, std::string, int, int, int>;
  const auto pick = [](const MMS2GetNonMagLibMediaTypeList_t& r) {
    return Row{r.mediaTypeId, r.mediaTypeName, r.isCleaningMedia, r.isWormMedia, r.compatibilityType};
  };
  types.setValues(1);
  // The rows come in media type order, and the two flags are told apart by type 30 being cleaning
  // media and type 40 being WORM.
  EXPECT_EQ(readRows(types, pick),
            (std::vector<Row>{{10, "LTO5", 0, 0, 2}, {30, "CLN", 1, 0, 2}, {40, "WORM5", 0, 1, 2}}));
  types.setValues(4);
  EXPECT_EQ(readRows(types, pick), (std::vector<Row>{{20, "DLT8", 0, 0, 2}}));
  for (int none : {3, 9}) {  // a disk library, whatever its drives take; no library
    types.setValues(none);
    EXPECT_TRUE(readRows(types, pick).empty()) << none;
  }
}

TEST_F(MediaGroupBodies, SpareGroupsChosenByLibraryDrivePoolAndMediaType) {
  struct Case {
    int library, pool, mediaType;
    Ids groups;
  };
  // A 0 leaves that selector out. Library and pool must agree: pool 112 belongs to library 2, so
  // library 1 with it gives nothing, while the pool alone gives group 32. Media type 10 narrows
  // library 1's 31 and 35 to 31, but with neither library nor pool it selects nothing.
  const Case cases[] = {
      {1, 0, 0, {31, 35}},  {0, 111, 0, {31, 35}}, {1, 111, 0, {31, 35}}, {1, 112, 0, {}},
      {0, 112, 0, {32}},    {1, 0, 10, {31}},      {1, 0, 5, {}},         {0, 0, 10, {}},
      {0, 999, 0, {}},      {-3, 0, 0, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      MMS2GetSpareGroupsByLibraryOrDrivePool groups(nullptr);
      groups.setIsolationType(4);
      groups.setValues(c.library, c.pool, c.mediaType);
      EXPECT_EQ(readRows(groups, [](const MMS2GetSpareGroupsByLibraryOrDrivePool_t& r) { return r.o_spareGroupId; }),
                c.groups)
          << c.library << "," << c.pool << "," << c.mediaType;
    }
  }
  // The table above compares ids; this single row checks the remaining columns, on library 2 so
  // that its values differ from library 1's.
  MMS2GetSpareGroupsByLibraryOrDrivePool groups(nullptr);
  groups.setValues(2, 0, 0);
  ASSERT_EQ(getOneRow(&groups, false, -1, 0), 0);
  const MMS2GetSpareGroupsByLibraryOrDrivePool_t& r = *groups.getDataPtr();
  EXPECT_STREQ(r.o_spareGroupName, "Default B");
  EXPECT_EQ(r.o_SpareGroupType, 2);
  EXPECT_EQ(r.o_MediaTypeId, 10);
  EXPECT_EQ(r.o_LibraryId, 2);
}

}  // namespace
