// The entity name lookups and library helpers of EvMediaMgr and the type
// names of the parameter handlers, on one small database: a medium, a
// drive and a library whose names differ from their alias names, a type of
// each kind, two master drive pools of one library, a storage policy copy,
// and a volume on a named media side.  Also the schedule view record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_typeNames.h"
#include "gui_server/utilities/utilitiesScheduleView.h"
#include "platform/audit/EvGuiAudit.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

namespace {

using mm::log::Level;

class EntityNames : public mm::test::DbTest {
 protected:
  // Names and aliases differ so that a result shows which column was read. Master pool 22 is
  // stored before 21 so that the lowest id is not the first row, and the copy and side names hold
  // quotes to test how names reach the SQL.
  void SetUp() override {
    db.insert("MMMedia", {{"MediaId", 5}, {"BarCode", "000123L7"}, {"LibraryId", -3}});
    db.insert("MMDrive", {{"DriveId", 8}, {"DriveName", "st0"}, {"AliasName", "Drive \xc3\xa9t\xc3\xa9"}});
    db.insert("MMLibrary", {{"LibraryId", 9}, {"LibraryName", "scsi-lib"}, {"AliasName", "Tape Library"}});
    db.insert("MMLibraryType", {{"LibraryTypeId", 3}, {"LibraryTypeName", "SCSI"}});
    db.insert("MMMediaType", {{"MediaTypeId", 4}, {"MediaTypeName", "LTO7"}});
    db.insert("MMDriveType", {{"DriveTypeId", 6}, {"DriveTypeName", "ULTRIUM-HH7-LTO7"}});  // 16 characters
    db.insert("MMDriveType", {{"DriveTypeId", 7}, {"DriveTypeName", "DLT"}});
    db.insert("MMMasterPool", {{"MasterPoolId", 22}, {"LibraryId", 9}, {"MaxSwitchForHost", 1}});
    db.insert("MMMasterPool", {{"MasterPoolId", 21}, {"LibraryId", 9}, {"MaxSwitchForHost", 1}});
    db.insert("archGroupCopy", {{"id", 31}, {"archGroupId", 12}, {"name", "Primary"}});
    db.insert("archGroupCopy", {{"id", 32}, {"archGroupId", 12}, {"name", "it's"}});
    db.insert("MMMediaSide", {{"MediaSideId", 40}, {"MediaId", 5}, {"SideName", "side'A"}});
    db.insert("MMVolume", {{"VolumeId", 50}, {"VolumeName", "vol"}, {"MediaSideId", 40}});
  }
};

TEST_F(EntityNames, NamesAndFallbackTexts) {
  using Lookup = std::string (*)(unsigned long);
  // Each lookup has its own local buffer and returns a std::string, so the text is copied before
  // the buffer goes out of scope. This works because these lookups answer a pointer to text even
  // when there is no row.
  const struct {
    const char* what;
    Lookup lookup;
    unsigned long id;
    std::string expected;
  } cases[] = {
      {"barcode", [](unsigned long id) { char b[257]; return std::string(EvMediaMgr::getMediaBarcode(id, b)); }, 5,
       "000123L7"},
      {"no medium", [](unsigned long id) { char b[257]; return std::string(EvMediaMgr::getMediaBarcode(id, b)); },
       6, "Unknown Media Id [6]"},
      {"drive alias", [](unsigned long id) { char b[4097]; return std::string(EvMediaMgr::getDriveName(id, b)); },
       8, "Drive \xc3\xa9t\xc3\xa9"},
      {"no drive", [](unsigned long id) { char b[4097]; return std::string(EvMediaMgr::getDriveName(id, b)); }, 1,
       "Unknown Drive Id [1]"},
      {"library alias", [](unsigned long id) { char b[513]; return std::string(EvMediaMgr::getLibraryName(id, b)); },
       9, "Tape Library"},
      {"no library", [](unsigned long id) { char b[513]; return std::string(EvMediaMgr::getLibraryName(id, b)); },
       77, "Unknown Library Id [77]"},
      {"library type", [](unsigned long id) { char b[80] = {}; return std::string(getLibraryTypeName(id, b)); }, 3,
       "SCSI"},
      {"no library type", [](unsigned long id) { char b[80] = {}; return std::string(getLibraryTypeName(id, b)); },
       4000000000ul, "Unknown Library Type [4000000000]"},
      {"media type", [](unsigned long id) { char b[80] = {}; return std::string(getMMS2MediaTypeName(id, b)); }, 4,
       "LTO7"},
      {"no media type", [](unsigned long id) { char b[80] = {}; return std::string(getMMS2MediaTypeName(id, b)); },
       2, "Unknown Media Type [2]"},
      {"no drive type", [](unsigned long id) { char b[80] = {}; return std::string(getMMS2DriveTypeName(id, b)); },
       9, "Unknown Drive Type [9]"},
  };
  // The library type id 4000000000 is above 2147483647, so its fallback text also shows that ids
  // are printed as unsigned numbers.
  for (const auto& c : cases) EXPECT_EQ(c.lookup(c.id), c.expected) << c.what;
}

// A type without a row is named by its fallback, and the lookup answers its
// buffer; a table that cannot be read gives the fallback too, but the lookup
// answers null so that its caller never shows it as a name.
TEST_F(EntityNames, TypeNamesTellAMissingRowFromAFailedRead) {
  using Lookup = char* (*)(unsigned long, char*);
  const struct {
    const char* table;
    Lookup lookup;
    std::string fallback;
  } cases[] = {
      {"MMLibraryType", &getLibraryTypeName, "Unknown Library Type [8]"},
      {"MMMediaType", &getMMS2MediaTypeName, "Unknown Media Type [8]"},
      {"MMDriveType", &getMMS2DriveTypeName, "Unknown Drive Type [8]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    char buffer[kTypeNameBufferSize] = {};
    // Both sides are char pointers, so this compares addresses: the lookup must answer the very
    // buffer it was given. The text is compared separately.
    EXPECT_EQ(c.lookup(8, buffer), buffer);
    EXPECT_EQ(std::string(buffer), c.fallback);
    // The table can be dropped just after the missing-row check, since that check needs it to be
    // readable.
    db.exec(std::string("DROP TABLE ") + c.table);
    char failed[kTypeNameBufferSize] = {};
    EXPECT_EQ(c.lookup(8, failed), nullptr);
    // The fallback is in the buffer although the answer was null, so a caller has to test the
    // returned pointer and cannot tell the failure from the text.
    EXPECT_EQ(std::string(failed), c.fallback);
  }
}

TEST_F(EntityNames, DriveNameIsCutToTheCallersBufferAtACharacterBoundary) {
  char small[9];
  // Filling the buffer with x leaves no zero byte in it, so the terminator that the comparison
  // relies on must come from the call. Of nine bytes, eight are left for text: six for "Drive "
  // and two for the accented letter.
  std::memset(small, 'x', sizeof small);
  EvMediaMgr::getDriveName(8, small, sizeof small);
  EXPECT_STREQ(small, "Drive \xc3\xa9");  // the second two-byte character does not fit in 8 bytes
  // The fallback text is cut by the same rule: ten bytes hold the first nine characters of
  // "Unknown Drive Id [123]" and the terminator.
  char fallback[10];
  EXPECT_STREQ(EvMediaMgr::getDriveName(123, fallback, sizeof fallback), "Unknown D");
}

TEST_F(EntityNames, DriveTypeNameWritesSixteenBytesAndLeavesTheSeventeenth) {
  char buffer[80];
  std::memset(buffer, '#', sizeof buffer);
  // The caller supplies the terminator: a name of 16 characters fills indexes 0 to 15, and the
  // zero at index 16 is set here beforehand. A caller that leaves it out risks reading past the
  // name.
  buffer[16] = '\0';
  getMMS2DriveTypeName(6, buffer);
  EXPECT_EQ(std::string(buffer, 17), std::string("ULTRIUM-HH7-LTO7") + '\0');
  EXPECT_EQ(buffer[17], '#');

  // A short name is padded with zeros. After DLT the 14 expected zeros are the 13 that replace the
  // # signs up to index 15 and the one set at index 16.
  std::memset(buffer, '#', sizeof buffer);
  buffer[16] = '\0';
  getMMS2DriveTypeName(7, buffer);
  EXPECT_EQ(std::string(buffer, 17), std::string("DLT") + std::string(14, '\0'));
  EXPECT_EQ(buffer[17], '#');
}

TEST_F(EntityNames, LibraryOfAMedium) {
  // The medium's stored library id is -3, and it must not turn into a large positive number in the
  // wider result. A medium without a row gives 0.
  EXPECT_EQ(EvMediaMgr::getLibIDFromMediaID(5), -3);  // widened with its sign
  EXPECT_EQ(EvMediaMgr::getLibIDFromMediaID(99), 0);
}

TEST_F(EntityNames, QuotedNamesAreBoundNotSpliced) {
  int volume = -1;
  // The name leads to side 40, and the volume lying on that side is 50.
  EXPECT_TRUE(EvMediaMgr::getVolIdByMediaSideName("SIDE'a", volume));  // names compare without regard to case
  EXPECT_EQ(volume, 50);
  for (const char* name : {"' OR '1'='1", "side'", "'"}) {
    // The reset makes each miss prove by itself that the output is left alone. The name "side'" is
    // just the start of a stored name, and a partial match must not count.
    volume = -1;
    EXPECT_FALSE(EvMediaMgr::getVolIdByMediaSideName(name, volume)) << name;
    EXPECT_EQ(volume, -1) << name;
  }

  mm::log::Capture capture;
  // The quote in the name belongs to the data and must find copy 32. A lookup that succeeds logs
  // nothing.
  EXPECT_EQ(EvMediaMgr::getArchGroupCopyInfo(12, "it's"), 32);
  EXPECT_EQ(EvMediaMgr::getArchGroupCopyInfo(12, "Primary"), 31);
  EXPECT_EQ(capture.lines().size(), 0u);
  for (const char* name : {"' OR '1'='1", "Secondary"}) {
    capture.clear();
    // A copy that is not found gives 0 and one line at debug level, not an error.
    EXPECT_EQ(EvMediaMgr::getArchGroupCopyInfo(12, name), 0) << name;
    ASSERT_EQ(capture.lines().size(), 1u) << name;
    EXPECT_EQ(capture.lines()[0].level, Level::Debug);
    EXPECT_EQ(capture.lines()[0].tag, "EvMediaMgr::getArchGroupCopyInfo");
    // Searching with rfind from position 0 tests for a prefix, so the detail after the last
    // bracket is left open.
    EXPECT_EQ(capture.lines()[0].text.rfind(std::string("Error fetching row for copy [") + name + "]: [", 0), 0u);
  }
  EXPECT_EQ(EvMediaMgr::getArchGroupCopyInfo(13, "Primary"), 0);  // another policy's copy
}

TEST_F(EntityNames, MaxSwitchChangesTheLowestMasterPoolOfTheLibrary) {
  // Pool 21 takes the new value 4 although pool 22 was stored first, and pool 22 keeps its 1: one
  // pool changes, not all those of the library.
  EXPECT_TRUE(EvMediaMgr::setMaxSwitchForLibrary(9, 4));
  EXPECT_EQ(db.rows("SELECT MasterPoolId, MaxSwitchForHost FROM MMMasterPool ORDER BY MasterPoolId"),
            (std::vector<mm::db::SqlRow>{{int64_t{21}, int64_t{4}}, {int64_t{22}, int64_t{1}}}));
  // Comparing the committed rows before and after shows that the refused call changed nothing,
  // which its false result alone would not tell.
  const auto before = db.committedRows();
  EXPECT_FALSE(EvMediaMgr::setMaxSwitchForLibrary(10, 4));  // no master drive pool
  EXPECT_EQ(db.committedRows(), before);
}

TEST(BitmapAudit, OneParameterPerChangedBitWithAMessage) {
  int messages[32][2] = {};
  for (int i = 0; i < 32; ++i) {
    // Column 0 holds the message for a bit that was cleared and column 1 for one that was set. The
    // numbers carry the bit, so 0x21f reads as bit 31 set.
    messages[i][0] = 0x100 + i;
    messages[i][1] = 0x200 + i;
  }
  messages[5][1] = 0;  // bit 5 set: no parameter
  // Each call uses a new audit object, so the ids returned belong to this one comparison. The
  // audit call must answer true even when it adds no parameter.
  auto ids = [&](unsigned oldValue, unsigned newValue, unsigned mask) {
    EvGuiAudit audit(nullptr);
    EXPECT_TRUE(EvMediaMgr::addBitmapAuditParams(audit, messages, oldValue, newValue, mask));
    std::vector<int> result;
    for (const EvGuiParam& p : audit.params()) {
      EXPECT_EQ(p.message.argumentCount(), 0u);
      result.push_back(p.message.getMessageId());
    }
    return result;
  };
  // Bits 0 and 31 change, the two ends of the range, and the parameters come in rising bit order.
  EXPECT_EQ(ids(0, 0x80000001u, 0xffffffffu), (std::vector<int>{0x200, 0x21f}));
  EXPECT_EQ(ids(0x80000001u, 0, 0xffffffffu), (std::vector<int>{0x100, 0x11f}));
  EXPECT_EQ(ids(0, 0x21, 0xffffffffu), (std::vector<int>{0x200}));  // bit 5 adds nothing, bit 0 still counts
  EXPECT_EQ(ids(0x12, 0x12, 0xffffffffu), (std::vector<int>{}));
  EXPECT_EQ(ids(0, 0xffffffffu, 0), (std::vector<int>{}));
  // Bits 0 and 1 both change, but the mask 0x2 lets just bit 1 through, giving 0x201.
  EXPECT_EQ(ids(0, 0x3, 0x2), (std::vector<int>{0x201}));
}

TEST(ScheduleView, WordsAndFlags) {
  auto schedule = [](int32_t word1, int32_t word2, int32_t word3, int32_t word21) {
    Schedule_t s;
    // Word i holds 1000 + i, so a number in the result names the word it came from: 1629 is word
    // 629. The four words that steer the conversion are then set by the caller.
    for (size_t i = 0; i < Schedule_t::kWords; ++i) s.word[i] = static_cast<int32_t>(1000 + i);
    s.word[1] = word1;
    s.word[2] = word2;
    s.word[3] = word3;
    s.word[21] = word21;
    return s;
  };
  auto view = [](Schedule_t s) {
    ScheduleViewItem item;
    // A field that the conversion fails to write would keep the -7 and show up in the comparisons.
    for (int32_t& f : item.field) f = -7;
    schedViewItemFromDbData(&item, &s);
    return std::vector<int32_t>(std::begin(item.field), std::end(item.field));
  };
  const std::vector<int32_t> full = view(schedule(1, 2, 0x12, 0x100));
  // Words 8, 10 and 11 do not appear in the result. Field 8 is word 9 with a flag added by OR;
  // 1009 is 0x3f1, so the flag bit does not overlap the value.
  EXPECT_EQ(full, (std::vector<int32_t>{1000, 1, 2, 0x12, 1004, 1005, 1006, 1007, 1009 | 0x100000, 1012, 1013,
                                        1014, 1015, 1016, 1017, 1018, 1019, 1020, 1629, 1630, 1631, 1632}));
  // Word 3 AND 7 is 1: field 9 takes word 20 and field 17 becomes 0.
  const std::vector<int32_t> kind1 = view(schedule(1, 2, 0x9, 0));
  // 0x9 AND 7 is 1, while the 0x12 used above gives 2 and leaves word 20 in field 17. Field 16 is
  // checked to show that the neighbouring field keeps its own word.
  EXPECT_EQ(kind1[8], 1009 | 0x200000);
  EXPECT_EQ(kind1[9], 1020);
  EXPECT_EQ(kind1[17], 0);
  EXPECT_EQ(kind1[16], 1019);
  // A zero in either word 1 or word 2 is enough to clear the 13 fields from 9 on, even though word
  // 3 is 1 and would otherwise put word 20 into field 9. The fields before that are still filled,
  // as field 7 shows.
  for (const auto& [word1, word2] : {std::pair{0, 2}, std::pair{1, 0}}) {
    const std::vector<int32_t> bare = view(schedule(word1, word2, 1, 0));
    EXPECT_EQ(std::vector<int32_t>(bare.begin() + 9, bare.end()), std::vector<int32_t>(13, 0));
    EXPECT_EQ(bare[7], 1007);
  }
}

}  // namespace
