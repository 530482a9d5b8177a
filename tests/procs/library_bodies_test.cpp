// The SQLite bodies of the library procedures and queries, run through their
// bindings: the properties of a tape library, the library lists for a user
// and for a media agent, the library controllers and the top, bottom and
// CAP slots.  One small configuration: a tape library with two bays, a
// second tape library, a disk library, three media agents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "Db/Proc/MMS2GetCapListForLib.h"
#include "Db/Proc/MMS2GetLibListByDPAndMA.h"
#include "Db/Proc/MMS2GetLibraryControlProperties.h"
#include "Db/Proc/MMS2GetTopAndBottomSlots.h"
#include "Db/Proc/MMS2getLibList.h"
#include "platform/db/Database.h"
#include "platform/security/SecurityRights.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;

// The ids are also written out as plain numbers further down, in SQL such as WHERE LibraryId = 1
// and in expected lists such as {1, 2, 3, 4}, so renumbering a library means changing those places
// too.
constexpr int kTape = 1;   // type 1: bays 11 and 12, master pools 21 and 22, spare groups 31 (type 2) and 32
constexpr int kTape2 = 2;  // type 2: bay 13, no spare group of type 2
constexpr int kDisk = 3;   // type 3
constexpr int kMA1 = 100;
constexpr int kMA2 = 200;
constexpr int kMA3 = 300;  // controls nothing

// The shared configuration holds no slots, drives, media, controllers or bar code patterns. A test
// adds just the rows it needs, so each expected count can be read from the test's own body.
class LibraryBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("APP_Client", {{"id", kMA1}, {"name", "ma1"}, {"displayName", "Media Agent 1"}});
    db.insert("APP_Client", {{"id", kMA2}, {"name", "ma2"}, {"displayName", "Media Agent 2"}});
    db.insert("APP_Client", {{"id", kMA3}, {"name", "ma3"}, {"displayName", "Media Agent 3"}});
    // This row fills the columns that the properties test reads back, each with a recognizable
    // value. The start address 1002 has no slot yet, so the slot name stays a separate matter for
    // the start slot test.
    db.insert("MMLibrary", {{"LibraryId", kTape}, {"LibraryName", "tape"}, {"AliasName", "Tape <A> & co"},
                            {"LibraryTypeId", 1}, {"LibraryVendor", "HP"}, {"LibraryModel", "MSL"},
                            {"BarCodeReaderPresent", 1}, {"StartVMSElementAddress", 1002},
                            {"MountTimeoutSec", 600}, {"LibrarySoftState", 1}, {"LibraryEnabled", 1},
                            {"DefaultMediaTypeId", 7}, {"Descript", "first tape library"},
                            {"UseWithinDaysInSec", 86400}, {"ConfigParams", "cfg"}, {"LowWaterMarkMB", 12}});
    // The second tape library and the disk library get a minimal row; the columns left out here
    // show up later as zeros, empty texts or null, for example the null description of the disk
    // library in the list test.
    db.insert("MMLibrary", {{"LibraryId", kTape2}, {"LibraryName", "tape2"}, {"AliasName", "Tape B"},
                            {"LibraryTypeId", 2}});
    db.insert("MMLibrary", {{"LibraryId", kDisk}, {"LibraryName", "disk"}, {"AliasName", "Disk"},
                            {"LibraryTypeId", 3}});
    db.insert("MMBay", {{"BayId", 11}, {"LibraryId", kTape}});
    db.insert("MMBay", {{"BayId", 12}, {"LibraryId", kTape}});
    db.insert("MMBay", {{"BayId", 13}, {"LibraryId", kTape2}});
    db.insert("MMMasterPool", {{"MasterPoolId", 21}, {"LibraryId", kTape}});
    db.insert("MMMasterPool", {{"MasterPoolId", 22}, {"LibraryId", kTape}});
    db.insert("MMMasterPool", {{"MasterPoolId", 23}, {"LibraryId", kTape2}});
    db.insert("MMMasterPool", {{"MasterPoolId", 24}, {"LibraryId", kDisk}});
    // These two pools tie Media Agent 2 to the tape and disk libraries through master pools 21 and
    // 24 without a controller row. The list tests rely on that second way of being associated with
    // a library.
    db.insert("MMDrivePool", {{"DrivePoolId", 41}, {"MasterPoolId", 21}, {"ClientId", kMA2}});
    db.insert("MMDrivePool", {{"DrivePoolId", 42}, {"MasterPoolId", 24}, {"ClientId", kMA2}});
    // Group 31 is the only one of type 2, which makes it the default scratch group of the tape
    // library. Groups 32 and 33 have type 1 and must not be taken for it.
    db.insert("MMSpareGroup", {{"SpareGroupId", 31}, {"SpareGroupName", "default scratch"}, {"LibraryId", kTape},
                               {"SpareGroupType", 2}});
    db.insert("MMSpareGroup", {{"SpareGroupId", 32}, {"SpareGroupName", "cleaning"}, {"LibraryId", kTape},
                               {"SpareGroupType", 1}});
    db.insert("MMSpareGroup", {{"SpareGroupId", 33}, {"SpareGroupName", "other"}, {"LibraryId", kTape2},
                               {"SpareGroupType", 1}});
  }

  // Type 1 is counted as a storage slot and type 2 as a mail slot. The library is not stored on
  // the slot; it follows from the bay, so a slot in bay 13 belongs to the second tape library. By
  // default the slot is empty and has media id 0.
  void addSlot(int id, int bay, int address, int type, int occupied = 0, int media = 0) {
    db.insert("MMSlot", {{"SlotId", id}, {"SlotName", "slot " + std::to_string(id)}, {"BayId", bay},
                         {"ElementAddress", address}, {"SlotType", type}, {"IsOccupied", occupied},
                         {"MediaId", media}});
  }
  // Sets only the link and the active flag. The name, host state and type columns stay at their
  // defaults, which the controller test expects to read as empty texts and zeros.
  void addController(int id, int library, int client, int active) {
    db.insert("MMLibraryController", {{"LibraryControllerId", id}, {"LibraryId", library}, {"ClientId", client},
                                      {"LibraryControllerActive", active}});
  }
  // A pattern tied to spare group 31 with conditions (id, type, text).
  void addPattern(int pattern, std::initializer_list<std::tuple<int, int, const char*>> conditions) {
    // The pattern and its link to the group go in even when the condition list lacks type 64, so a
    // test can show that the link alone does not qualify a pattern.
    db.insert("MMBarCodePatterns", {{"PatternId", pattern}});
    db.insert("MMSpareGroupToPatterns", {{"spareGroupId", 31}, {"PatternId", pattern}});
    // The caller chooses the condition ids because their order matters: the text read for a
    // pattern is that of its first condition.
    for (const auto& [id, type, text] : conditions) {
      db.insert("MMBarCodePatternConditions",
                {{"ConditionId", id}, {"PatternId", pattern}, {"patternType", type}, {"Pattern", text}});
    }
  }

  // Reads library ID's properties; 0 with the row in ROW, else the code.
  int properties(MMS2GetNonMagLibInfo& info, int id) {
    // The settings and the library id must be in place before getOneRow runs the query. The caller
    // owns the object and passes it by reference, because the row is read from it through
    // getDataPtr after this returns.
    info.setIsolationType(4);
    info.setValues(id);
    // The result is 0 when a row was read and 100 when there was none, as the test for a missing
    // library shows.
    return getOneRow(&info, false, -1, 0);
  }
};

TEST_F(LibraryBodies, PropertiesOfALibraryWithoutSlotsDrivesOrControllersCountZero) {
  // Both values of the database base run the same checks, so the two must deliver the same row. A
  // fresh object is made inside the scope of each base.
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetNonMagLibInfo info(nullptr);
    ASSERT_EQ(properties(info, kTape), 0) << info.getErrorStr(-1);
    const MMS2GetNonMagLibInfo_t& r = *info.getDataPtr();
    EXPECT_EQ(r.o_libraryType, 1);
    EXPECT_STREQ(r.o_aliasName, "Tape <A> & co");
    EXPECT_STREQ(r.o_vendor, "HP");
    EXPECT_EQ(r.o_barcodeReader, 1);
    // The library also has group 32, and only the group type tells the two apart: 31 has type 2,
    // 32 has type 1.
    EXPECT_EQ(r.o_defaultScratchPoolId, 31);
    EXPECT_STREQ(r.o_defaultScratchPoolName, "default scratch");
    EXPECT_EQ(r.o_PartialFullUseDaysinSec, 86400);
    EXPECT_EQ(r.o_mountTimeoutSec, 600);
    EXPECT_EQ(r.o_defaultMediaTypeId, 7);
    EXPECT_EQ(r.o_StartVMS, 1002);
    EXPECT_STREQ(r.o_ConfigParams, "cfg");
    EXPECT_EQ(r.o_lowWaterMark, 12);
    ASSERT_NE(r.o_description, nullptr);
    EXPECT_STREQ(r.o_description, "first tape library");
    // With nothing to count, the counts must come back as 0 and the library row must still appear.
    // The pattern id is checked along with them: no pattern is tied to group 31, and that too
    // reads as 0.
    for (int count : {r.o_driveCount, r.o_slotCount, r.o_slotedMediaCount, r.o_mailSlotCount,
                      r.o_mountedMediaCount, r.o_isOnlineControllerPresent, r.o_patternId}) {
      EXPECT_EQ(count, 0);
    }
    // EXPECT_STREQ tells a null pointer from an empty text, so this also requires that the label
    // is present and empty.
    EXPECT_STREQ(r.o_stdAlnLabel, "");
  }
}

TEST_F(LibraryBodies, PropertiesCountSlotsMediaDrivesAndActiveControllersOfTheWholeLibrary) {
  // Slots 1, 2 and 3 have type 1 and lie in bays 11 and 12, which gives 3 slots; 1 and 3 are
  // occupied, which gives 2 slotted media. Media 500 and 501 have no MMMedia row, so the count
  // cannot depend on one. Slots 4 and 5 are the 2 mail slots, and the occupied slot 5 does not
  // raise the slotted media.
  addSlot(1, 11, 1001, 1, 1, 500);
  addSlot(2, 11, 1002, 1);
  addSlot(3, 12, 1003, 1, 1, 501);  // second bay: counted too
  addSlot(4, 12, 10, 2);
  addSlot(5, 12, 11, 2, 1);
  addSlot(6, 11, 300, 3, 1);        // slot type 3: counted nowhere
  addSlot(7, 13, 1004, 1, 1);       // another library
  // Drives reach the library through their master pool: 1 and 2 in pool 21 and 3 in pool 22 make
  // three. Drive 4 sits in pool 23 of the second tape library and is left out.
  for (int id : {1, 2, 3}) db.insert("MMDrive", {{"DriveId", id}, {"MasterPoolId", id == 3 ? 22 : 21}});
  db.insert("MMDrive", {{"DriveId", 4}, {"MasterPoolId", 23}});
  // Only medium 600 counts as mounted: 601 has another location, and 602 has location 2 but
  // belongs to another library.
  db.insert("MMMedia", {{"MediaId", 600}, {"LibraryId", kTape}, {"MediaLocation", 2}});
  db.insert("MMMedia", {{"MediaId", 601}, {"LibraryId", kTape}, {"MediaLocation", 1}});
  db.insert("MMMedia", {{"MediaId", 602}, {"LibraryId", kTape2}, {"MediaLocation", 2}});
  // Two of the three controllers are active, so the field reads 2. A caller that compares it with
  // 1 would miss this library.
  addController(1, kTape, kMA1, 1);
  addController(2, kTape, kMA2, 1);
  addController(3, kTape, kMA3, 0);
  MMS2GetNonMagLibInfo info(nullptr);
  ASSERT_EQ(properties(info, kTape), 0) << info.getErrorStr(-1);
  const MMS2GetNonMagLibInfo_t& r = *info.getDataPtr();
  EXPECT_EQ(r.o_driveCount, 3);
  EXPECT_EQ(r.o_slotCount, 3);
  EXPECT_EQ(r.o_slotedMediaCount, 2);
  EXPECT_EQ(r.o_mailSlotCount, 2);
  EXPECT_EQ(r.o_mountedMediaCount, 1);
  EXPECT_EQ(r.o_isOnlineControllerPresent, 2);  // a count, not a flag
}

// The start slot is looked up only for an address above 0, and only in the
// library's first bay (the lowest BayId): no slot there leaves no value.
TEST_F(LibraryBodies, StartSlotNameIsEmptyBelowOneAndWithoutValueWhenNoSlotHasTheAddress) {
  // Slot 1 has the address 1002 but is in bay 12, while the lookup uses bay 11. Slots 2 and 3 do
  // match addresses 0 and -4 in the right bay, so an empty name for those addresses proves that
  // the lookup was skipped and did not merely find nothing.
  addSlot(1, 12, 1002, 1);  // the address, but in the second bay
  addSlot(2, 11, 0, 1);
  addSlot(3, 11, -4, 1);
  struct Case {
    int address;
    const char* name;
    bool null;
  };
  // The text is empty in all four cases, so only the null mark tells a skipped lookup (0 and -4, a
  // value that is empty) from one that found no slot (1002 and 7, no value).
  const Case cases[] = {{0, "", false}, {-4, "", false}, {1002, "", true}, {7, "", true}};
  // The loop reads the row descriptor, so the base is fixed at 1 here instead of running over
  // both.
  BaseScope base(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    db.exec("UPDATE MMLibrary SET StartVMSElementAddress = ?1 WHERE LibraryId = 1", {c.address});
    // A new object per address keeps the row and indicators of the previous case out of this one.
    MMS2GetNonMagLibInfo info(nullptr);
    ASSERT_EQ(properties(info, kTape), 0) << info.getErrorStr(-1);
    EXPECT_STREQ(info.getDataPtr()->o_StartVMSSlotName, c.name);
    // Index 31 is the position of the start slot name in the row, so adding or moving a column
    // ahead of it shifts this number. The indicator is -1 for a column without a value, and the
    // descriptor must agree with it.
    EXPECT_EQ(info.connObject()->indicators()[31] == -1, c.null);
    EXPECT_EQ(info.m_rowDescriptor->getData()[31]->isNull(), c.null);
  }
  addSlot(4, 11, 1002, 1);
  addSlot(5, 11, 1002, 2);  // a second slot at the address: the lower SlotId wins
  // The loop left the address at 7, so it has to go back to 1002 before the new slots can be
  // found.
  db.exec("UPDATE MMLibrary SET StartVMSElementAddress = 1002 WHERE LibraryId = 1");
  MMS2GetNonMagLibInfo info(nullptr);
  ASSERT_EQ(properties(info, kTape), 0);
  EXPECT_STREQ(info.getDataPtr()->o_StartVMSSlotName, "slot 4");
  // Now that a slot matches, the name must also be marked as present.
  EXPECT_NE(info.connObject()->indicators()[31], -1);
}

// The pattern is the one tied to the default scratch group with a condition
// of type 64; its text is that of its first condition, whatever its type.
TEST_F(LibraryBodies, ScratchPatternNeedsAConditionOfType64AndReadsItsFirstConditionsText) {
  // Pattern 71 is tied to the right group but has only a condition of type 1, so the pattern id
  // stays 0 and the label empty.
  addPattern(71, {{1, 0x01, "BEGIN"}});  // no type-64 condition
  {
    MMS2GetNonMagLibInfo info(nullptr);
    ASSERT_EQ(properties(info, kTape), 0);
    EXPECT_EQ(info.getDataPtr()->o_patternId, 0);
    EXPECT_STREQ(info.getDataPtr()->o_stdAlnLabel, "");
  }
  // Pattern 72 qualifies through condition 3, which has type 64, yet the label is taken from
  // condition 2, the lower id, and so reads "first" and not "further".
  addPattern(72, {{2, 0x02, "first"}, {3, 64, "further"}});
  // Pattern 73 qualifies as well. It makes sure that one pattern is chosen, the one with the lower
  // id, when several are possible.
  addPattern(73, {{4, 64, "later pattern"}});
  MMS2GetNonMagLibInfo info(nullptr);
  ASSERT_EQ(properties(info, kTape), 0);
  EXPECT_EQ(info.getDataPtr()->o_patternId, 72);
  EXPECT_STREQ(info.getDataPtr()->o_stdAlnLabel, "first");
}

TEST_F(LibraryBodies, PropertiesNeedTheLibraryAndItsSpareGroupOfType2) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetNonMagLibInfo noGroup(nullptr);
    // The library exists but its only spare group has type 1. It then yields no row at all, the
    // same code 100 as for library 99, which does not exist; a caller cannot tell the two apart by
    // the code.
    EXPECT_EQ(properties(noGroup, kTape2), 100);
    MMS2GetNonMagLibInfo missing(nullptr);
    EXPECT_EQ(properties(missing, 99), 100);
  }
  // Two groups of type 2: one row, the group with the lower id.
  db.insert("MMSpareGroup", {{"SpareGroupId", 30}, {"SpareGroupName", "older"}, {"LibraryId", kTape},
                             {"SpareGroupType", 2}});
  MMS2GetNonMagLibInfo info(nullptr);
  info.setValues(kTape);
  // Reading to the end, not just one row, is what proves the point: a plain join over groups 30
  // and 31 would return two rows, and getOneRow would hide the second.
  const auto groups = readRows(info, [](const MMS2GetNonMagLibInfo_t& r) { return r.o_defaultScratchPoolId; });
  EXPECT_EQ(groups, Ids{30});
}

// --- Library lists ----------------------------------------------------------

class LibraryLists : public LibraryBodies {
 protected:
  // The base configuration must be loaded first, since the grants refer to its libraries. The
  // added libraries carry types 4, 10 and 40 to exercise the type mask.
  void SetUp() override {
    LibraryBodies::SetUp();
    db.insert("MMLibrary", {{"LibraryId", 4}, {"LibraryName", "vtl"}, {"LibraryTypeId", 4}});
    db.insert("MMLibrary", {{"LibraryId", 10}, {"LibraryName", "rp"}, {"LibraryTypeId", 10}});
    db.insert("MMLibrary", {{"LibraryId", 11}, {"LibraryName", "odd"}, {"LibraryTypeId", 40}});
    db.insert("SecUsers", {{"UserId", 5}, {"UserName", "eve"}});
    db.insert("SecUsers", {{"UserId", 6}, {"UserName", "frank"}});
    db.insert("SecUsers", {{"UserId", 7}, {"UserName", "gail"}, {"Enabled", 0}});
    grant(5, mm::security::kRightManage, 0);     // every library
    // Frank gets a different right on each of two libraries. Either right is enough to see a
    // library, and the list row test uses the difference to tell his capabilities apart.
    grant(6, mm::security::kRightAdminister, kTape);
    grant(6, mm::security::kRightManage, kDisk);
    grant(7, mm::security::kRightManage, 0);     // disabled
  }
  // Library 0 stands for every library, as the grants to users 5 and 7 use it. The right is
  // attached to the user directly, with the user id as the principal.
  void grant(int user, int right, int library) {
    db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", user}, {"RightId", right},
                                  {"EntityCode", mm::security::kEntityLibrary}, {"EntityId", library},
                                  {"DomainId", 2}});
  }
  // The ids come back in the order the rows were read, so comparing them with a fixed list checks
  // the order of the rows as well as their selection.
  Ids libraries(int user, int mask) {
    MMS2getLibList list(nullptr);
    list.setIsolationType(4);
    list.setValues(user, mask);
    return readRows(list, [](const MMS2getLibList_t& r) { return r.LibraryId; });
  }
};

TEST_F(LibraryLists, UserSeesTheLibrariesOfTheSelectedTypesItMaySee) {
  struct Case {
    int user;
    int mask;
    Ids ids;
  };
  // Bit n of the mask selects library type n: 8 is bit 3 and gives the disk library, and 0x12 is
  // bits 1 and 4 and gives libraries 1 and 4. The mask 0x7ffffbff has bits 0 to 30 set except bit
  // 10 (0x400). Even -1 cannot reach type 40, because an int has no bit for it.
  const Case cases[] = {
      {5, 0x7ffffbff, {1, 2, 3, 4}},  // every type but 10
      {5, 0x7ffffbff | 0x400, {1, 2, 3, 4, 10}},
      {5, 8, {3}},                    // DISK
      {5, 0x12, {1, 4}},              // TAPE
      {5, 0x400, {10}},               // RPSTORE
      {5, 1 << 2, {2}},
      {5, 0, {}},
      {5, -1, {1, 2, 3, 4, 10}},      // type 40 is beyond every mask
      {6, 0x7ffffbff, {1, 3}},
      {7, 0x7ffffbff, {}},            // disabled user
      {8, 0x7ffffbff, {}},            // unknown user
      {0, 0x7ffffbff, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.user) + " " + std::to_string(c.mask));
      EXPECT_EQ(libraries(c.user, c.mask), c.ids);
    }
  }
}

TEST_F(LibraryLists, TheAdministratorSeesEveryLibraryAndSettingZeroNobody) {
  // User 8 has neither a user row nor a grant, so what it sees next comes from this setting alone.
  ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "8"), 0);
  // The type mask still applies to the administrator: library 10 of type 10 is missing because the
  // mask lacks bit 10.
  EXPECT_EQ(libraries(8, 0x7ffffbff), (Ids{1, 2, 3, 4}));
  ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "0"), 0);
  // A setting of 0 must not match user id 0, or a caller without a user would see the libraries as
  // administrator.
  EXPECT_EQ(libraries(0, 0x7ffffbff), Ids{});
  // User 8 loses the view as soon as the setting changes, so the earlier answer is not kept.
  EXPECT_EQ(libraries(8, 0x7ffffbff), Ids{});
}

TEST_F(LibraryLists, ListRowCarriesCountsSpaceMediaAgentsAndTheUsersRights) {
  // Media Agent 1 is associated with the tape library through this controller and Media Agent 2
  // through drive pool 41, so both names must appear in the row.
  addController(1, kTape, kMA1, 1);
  db.insert("MMDrive", {{"DriveId", 1}, {"MasterPoolId", 21}});
  // Two of these three storage slots are empty, one in each bay, hence the expected empty slot
  // count of 2.
  addSlot(1, 11, 1, 1);
  addSlot(2, 11, 2, 1, 1);
  addSlot(3, 12, 3, 1);
  // The total is above the range of a 32-bit integer on purpose. The disk library must report
  // 5000000000 + 100 = 5000000100 as capacity and 3000 + 40 = 3040 as free space, which needs
  // 64-bit sums.
  db.insert("MMMediaSide", {{"MediaSideId", 61}, {"TotalSpaceMB", 5000000000LL}, {"FreeBytesMB", 3000}});
  db.insert("MMMediaSide", {{"MediaSideId", 62}, {"TotalSpaceMB", 100}, {"FreeBytesMB", 40}});
  db.insert("MMMountPath", {{"MountPathId", 51}, {"LibraryId", kDisk}, {"MediaSideId", 61}});
  db.insert("MMMountPath", {{"MountPathId", 52}, {"LibraryId", kDisk}, {"MediaSideId", 62}});
  // Only one of the two mount paths carries the attribute, and that is enough to mark the whole
  // library.
  db.exec("UPDATE MMMountPath SET Attribute = 0x400000 WHERE MountPathId = 52");  // used for log caching
  db.exec("UPDATE MMLibrary SET PrivateData = 'private', ExtendedAttributes = 512 WHERE LibraryId = 1");
  MMS2getLibList list(nullptr);
  list.setValues(6, 0x7ffffbff);
  // The media agent lists and the description can be null pointers, which must not be appended to
  // a std::string. They are written as "(null)", so that null and empty stay distinguishable in
  // the expected text.
  const auto rows = readRows(list, [](const MMS2getLibList_t& r) {
    return std::to_string(r.LibraryId) + "|" + r.AliasName + "|" + std::to_string(r.driveCount) + " " +
           std::to_string(r.emptySlotCount) + "|" + (r.associatedMediaAgents ? r.associatedMediaAgents : "(null)") +
           "|" + (r.associatedMediaAgentsDisplayName ? r.associatedMediaAgentsDisplayName : "(null)") + "|" +
           std::to_string(r.freeSpaceOnLib) + " " + std::to_string(r.capacity) + "|" + r.privateData + "|" +
           std::to_string(r.libraryExtendedAttributes) + "|" + std::to_string(r.isOnline) + "|" +
           std::to_string(r.Capabilities) + "|" + (r.description ? r.description : "(null)") + "|" +
           std::to_string(r.isLibraryUsedForLogCaching);
  });
  // The capability field follows the user's right on each library: 2 where Frank may administer,
  // 1024 where he may manage. The tape library is online through its active controller; the disk
  // library has no controller and reads 0.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "1|Tape <A> & co|1 2|ma1,ma2|Media Agent 1,Media Agent 2|0 0|private|512|1|2|first tape library|0",
                      "3|Disk|0 0|ma2|Media Agent 2|3040 5000000100||0|0|1024|(null)|1"}));
}

TEST_F(LibraryLists, MediaAgentListsTheLibrariesItControlsOrHoldsADrivePoolInOnce) {
  addController(1, kTape, kMA1, 1);
  addController(2, kTape2, kMA1, 0);
  addController(3, kTape, kMA2, 0);  // ma2 also holds drive pools 41 (tape) and 42 (disk)
  struct Case {
    int mediaAgent;
    std::vector<std::pair<int, int>> rows;  // library, controlling arm
  };
  // An inactive controller still lists the library, with 0 as its controlling arm, as for Media
  // Agent 1 and the second tape library. Media Agent 2 is tied to the tape library twice, by
  // controller 3 and by pool 41, and must get it once; the disk library comes from pool 42 alone.
  const Case cases[] = {
      {kMA1, {{kTape, 1}, {kTape2, 0}}},
      {kMA2, {{kTape, 0}, {kDisk, 0}}},
      {kMA3, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mediaAgent);
      MMS2GetLibListByDPAndMA list(nullptr);
      list.setIsolationType(4);
      list.setValues(c.mediaAgent);
      EXPECT_EQ(readRows(list, [](const MMS2GetLibListByDPAndMA_t& r) {
                  return std::pair{r.o_LibraryId, r.o_isControllingArm};
                }),
                c.rows);
    }
  }
  MMS2GetLibListByDPAndMA list(nullptr);
  list.setValues(kMA1);
  ASSERT_EQ(getOneRow(&list, false, -1, 0), 0);
  EXPECT_STREQ(list.getDataPtr()->o_AliasName, "Tape <A> & co");
  // The names cover each media agent of the library, not only the one asked for, and Media Agent 2
  // appears once despite its two ties.
  EXPECT_STREQ(list.getDataPtr()->o_associatedMediaAgents, "ma1,ma2");
}

// --- Controllers and slots --------------------------------------------------

TEST_F(LibraryBodies, ControllersOfALibraryInIdOrderWithTheirHosts) {
  // Controller 8 is inserted before 5, so the expected order 5, 8, 9 can only come from sorting by
  // id. It is also the one row with the remaining columns filled.
  db.insert("MMLibraryController",
            {{"LibraryControllerId", 8}, {"LibraryId", kTape}, {"ClientId", kMA2}, {"LibraryControllerActive", 0},
             {"LibraryControllerName", "arm 2"}, {"LibraryControllerSoftState", 2}, {"LibraryControllerAlive", 1},
             {"LibraryControllerEnabled", 1}, {"SCSIId", "2:0:1:0"}, {"LibraryControllerTypeId", 2},
             {"ConnectionTypeId", 2}});
  addController(5, kTape, kMA1, 1);
  addController(6, kTape2, kMA1, 1);
  // A controller whose client is unknown must stay in the list with its client id and an empty
  // host name; an inner join on the clients would drop it.
  addController(9, kTape, 999, 1);  // a client that is not known
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetLibraryControlProperties controllers(nullptr);
    controllers.setIsolationType(4);
    controllers.setValues(kTape);
    const auto rows = readRows(controllers, [](const MMS2GetLibraryControlProperties_t& r) {
      return std::to_string(r.o_LibraryControllerId) + "|" + r.o_LibraryControllerName + "|" +
             std::to_string(r.o_LibraryControllerHostClientId) + " " + r.o_LibraryControllerHostName + "|" +
             std::to_string(r.o_IsLibraryControllerActive) + std::to_string(r.o_LibraryControllerSoftState) +
             std::to_string(r.o_IsLibraryControllerAlive) + std::to_string(r.o_IsLibraryControllerEnabled) + "|" +
             r.o_LibraryControllerSCSIId + "|" + std::to_string(r.o_LibraryControllerTypeId) + " " +
             std::to_string(r.o_connectionTypeId);
    });
    // The four digits are active, soft state, alive and enabled. Controller 8 therefore reads
    // 0211: inactive, state 2, alive and enabled, while those made by addController read 1000.
    EXPECT_EQ(rows, (std::vector<std::string>{"5||100 ma1|1000||0 0", "8|arm 2|200 ma2|0211|2:0:1:0|2 2",
                                              "9||999 |1000||0 0"}));
  }
}

TEST_F(LibraryBodies, TopSlotComesFirstAndBottomSlotSecond) {
  db.insert("MMMedia", {{"MediaId", 500}, {"BarCode", "BC500"}});
  // Top and bottom are the lowest and highest element address over the storage slots of both bays.
  // Of 1005, 1001 and 1009 that leaves slot 2 and slot 3. Slot 4 has the lower address 1000 but is
  // a mail slot, and slot 5 belongs to another library.
  addSlot(1, 12, 1005, 1);
  addSlot(2, 11, 1001, 1, 1, 500);  // the top, in the other bay
  addSlot(3, 11, 1009, 1);          // the bottom
  addSlot(4, 11, 1000, 2);          // a mail slot below the top
  addSlot(5, 13, 1, 1);             // another library
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetTopAndBottomSlots slots(nullptr);
    slots.setIsolationType(4);
    slots.setValues(kTape);
    const auto rows = readRows(slots, [](const MMS2GetTopAndBottomSlots_t& r) {
      return std::to_string(r.o_SlotId) + " " + std::to_string(r.o_ElementAddress) + " " + r.o_SlotName + " " +
             r.o_MediaBarCode + " " + std::to_string(r.o_MediaId) + " " + std::to_string(r.o_IsOccupied) + " " +
             r.o_SlotType;
    });
    // The bottom slot holds no medium, so its bar code is empty, which leaves two spaces in a row,
    // and its media id is 0. The slot is still returned.
    EXPECT_EQ(rows, (std::vector<std::string>{"2 1001 slot 2 BC500 500 1 1", "3 1009 slot 3  0 0 1"}));

    // The library control request reads the first row only.
    MMS2GetTopAndBottomSlots top(nullptr);
    top.setIsolationType(4);
    top.setValues(kTape);
    ASSERT_EQ(getOneRow(&top, true, -1, 0), 0) << top.getErrorStr(-1);
    EXPECT_EQ(top.getDataPtr()->o_ElementAddress, 1001);
  }
  MMS2GetTopAndBottomSlots one(nullptr);
  one.setValues(kTape2);
  // One storage slot is the top and the bottom.
  EXPECT_EQ(readRows(one, [](const MMS2GetTopAndBottomSlots_t& r) { return r.o_SlotId; }), (Ids{5, 5}));
  db.exec("DELETE FROM MMSlot WHERE SlotId = 5");
  MMS2GetTopAndBottomSlots none(nullptr);
  none.setValues(kTape2);
  // Without a storage slot there is no row, which getOneRow reports as 100, and not a row of
  // zeros.
  EXPECT_EQ(getOneRow(&none, true, -1, 0), 100);
}

TEST_F(LibraryBodies, CapListHoldsTheMailSlotsOfTheLibrary) {
  // Slots 1 and 2 are the mail slots of this library. Slot 3 is a storage slot and slot 4 lies in
  // bay 13 of the other tape library, so neither may appear.
  addSlot(1, 12, 20, 2, 1);
  addSlot(2, 11, 10, 2);
  addSlot(3, 11, 5, 1);
  addSlot(4, 13, 1, 2);
  MMS2GetCapListForLib caps(nullptr);
  caps.setIsolationType(4);
  caps.setValues(kTape);
  const auto rows = readRows(caps, [](const MMS2GetCapListForLib_t& r) {
    return std::to_string(r.SlotId) + " " + r.SlotName + " " + std::to_string(r.isOccupied) +
           std::to_string(r.isAccessible);
  });
  // Slot 2 precedes slot 1, so the list is not in id order. The digits are occupied and
  // accessible: 01 is an empty, accessible slot, 11 an occupied one.
  EXPECT_EQ(rows, (std::vector<std::string>{"2 slot 2 01", "1 slot 1 11"}));
}

}  // namespace
