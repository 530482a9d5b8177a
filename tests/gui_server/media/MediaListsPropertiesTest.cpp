// One medium described: its properties (groups, sides and their states,
// the appendable window against an injected clock, a medium that cannot be
// read), its jobs (status codes, retention ends, side totals), and the
// display pair of backup levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MediaListsFixture.h"
#include "gui_server/frame/IdNameItem.h"
#include "platform/sys/WallClock.h"

namespace {

using mm::test::elementsOf;
using mm::test::idText;
using mm::test::int64Bytes;
using mm::test::lookup;
using mm::test::ReplyElement;
using mm::test::typesOf;
using mm::test::valueOfSide;
using mm::test::words;

// Describes one medium through two binary lookups and compares each reply as an ordered list of
// element types and raw bytes. properties() and extended() send the medium id as parameter word 2
// and drop the summary page elements through elementsOf(). The tests alter seeded rows by SQL and
// call again, so a table of cases runs against one database. The clock is fixed at this value,
// which makes elapsed times exact. The backup level test at the end needs no database.
constexpr long long kNow = 1700000000;

class MediaProperties : public mm::test::DbTest {
 protected:
  // The seed gives medium 101 one side and no media group, the starting point that the tests below
  // modify.
  void SetUp() override {
    mm::test::addMediaListsFixture(db);
    mm::sys::setClockForTest([] { return kNow; });
  }
  // The clock override is set through a free function and not held by the fixture, so it is
  // cleared here to keep the fixed time out of later tests.
  void TearDown() override { mm::sys::setClockForTest(nullptr); }

  // The optional result turns the call's number into a bool. elementsOf() also checks that exactly
  // one reply of type 1045 came back.
  std::vector<ReplyElement> properties(unsigned int mediaId, bool* result = nullptr) {
    const auto run = lookup(mgr, "EvMediaMgr::onMsgGetMediaProperties", {0, mediaId});
    if (result) *result = run.result != 0;
    return elementsOf(run, 1045);
  }
  // Returns the bytes of the first match. A type such as 9169 occurs twice in one reply, and its
  // second occurrence has to be read by index. "(none)" keeps a missing element apart from one
  // with empty text.
  static std::string first(const std::vector<ReplyElement>& elements, uint32_t type) {
    for (const auto& e : elements)
      if (e.first == type) return e.second;
    return "(none)";
  }

  EvMediaMgr mgr;
};

TEST_F(MediaProperties, AMediumInNoGroupReadsNotAvailableAndNoAssignment) {
  bool result = false;
  const auto elements = properties(101, &result);
  EXPECT_TRUE(result);
  // The whole order is pinned, so adding, dropping or moving an element fails here. Type 9151 is
  // absent because the medium is in no media group; the next test expects it.
  EXPECT_EQ(typesOf(elements),
            (std::vector<uint32_t>{8230, 2251, 8217, 8218, 8219, 9202, 8220, 9168, 8385, 2255, 8275, 9175, 9180,
                                   8158, 9169, 2231, 8015, 8452, 8453, 2254, 8495, 8573, 8107, 9169, 8274, 9493,
                                   8450,                                                       // the medium
                                   8221, 8222, 8223, 8224, 8225, 8226, 2252, 8386, 2257, 2258,  // side 1
                                   2259, 2247, 2260, 2248, 2261, 2249, 2263, 9139, 8424, 2052}));
  EXPECT_EQ(first(elements, 2231), idText(0, "Not available"));
  EXPECT_EQ(first(elements, 8015), idText(0, "Not available"));
  EXPECT_EQ(first(elements, 8453), idText(0, "Not available"));  // never written
  // Location 1, then slot id 40, then the slot's name.
  EXPECT_EQ(first(elements, 2254), mm::test::idsText(1, 40, "Slot 4"));
  EXPECT_EQ(first(elements, 8573), idText(0, "Not available"));
  // The 30 MB of the volume row are sent as 30, in megabytes. The extended reply sends its size in
  // bytes instead.
  EXPECT_EQ(first(elements, 8226), valueOfSide(30, 1));
  EXPECT_EQ(first(elements, 2252), idText(1, "Media status active"));
  EXPECT_EQ(first(elements, 8424), idText(-1, ""));
  EXPECT_EQ(elements.back().second, words({1}));
}

TEST_F(MediaProperties, AMediumOfAMediaGroupNamesItsCopy) {
  // The copy is reached over several rows: the flag on the medium, the volume's group 3, that
  // group's copy 7, and the copy's storage policy 6. The statements below complete that chain.
  db.exec("UPDATE MMMedia SET IsInMediaGroup = 1 WHERE MediaId = 101");
  db.insert("MMMediaGroup", {{"MediaGroupId", 3}, {"CopyId", 7}, {"StreamNumber", 2}});
  db.exec("UPDATE MMVolume SET MediaGroupId = 3 WHERE VolumeId = 1010");
  const auto elements = properties(101);
  // The media group id, its stream number 2, and -1.
  EXPECT_EQ(first(elements, 9151), words({3, 2, -1}));
  EXPECT_EQ(first(elements, 2231), idText(6, "Gold"));
  EXPECT_EQ(first(elements, 8015), idText(7, "Primary"));
  // The id stays -1 as for an unassigned medium; the text alone tells the two apart.
  EXPECT_EQ(first(elements, 8424), idText(-1, "The medium is assigned to a storage policy copy."));
}

TEST_F(MediaProperties, SideStates) {
  struct Case {
    int volumeFlags;
    int mediaFlags;
    int fullReason;
    std::string status;
    std::string reason;
  };
  // Media flag 2 overrides volume states 2 and 7, giving "Bad" and the user's reason even where a
  // full reason is stored. It does not override volume state 4, which keeps its own status and
  // sends an empty reason. With media flag 1, volume state 2 shows as full with the text for full
  // reason 1.
  const Case cases[] = {
      {2, 2, 1, "Bad", "Media marked bad by user."},
      {7, 2, 0, "Bad", "Media marked bad by user."},
      {2, 1, 1, "Media status full", "Volume full user not used 70"},
      {4, 2, 1, "Media status bad", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.volumeFlags) + "/" + std::to_string(c.mediaFlags));
    // Both rows are rewritten on each pass, so no case inherits flags from the one before.
    db.exec("UPDATE MMVolume SET VolumeFlags = ?1, VolumeFullReason = ?2 WHERE VolumeId = 1010",
            {int64_t{c.volumeFlags}, int64_t{c.fullReason}});
    db.exec("UPDATE MMMedia SET MediaFlags = ?1 WHERE MediaId = 101", {int64_t{c.mediaFlags}});
    const auto elements = properties(101);
    EXPECT_EQ(first(elements, 2252), idText(1, c.status));
    EXPECT_EQ(first(elements, 8386), idText(1, c.reason));
  }
}

// The appendable window: open while the time since the last write is
// below the library's limit, with appendable media in use (display bit
// 0x400000 or 0x200000) and the library's bit 0x200.
TEST_F(MediaProperties, AppendableWindowAgainstTheClock) {
  // The limit is 100 seconds, and 512 is bit 0x200. The 4194304 in the next statement is bit
  // 0x400000.
  db.exec("UPDATE MMLibrary SET UseWithinDaysInSec = 100, LibraryAttribute = 512 WHERE LibraryId = 1");
  db.exec("UPDATE MMVolume SET Attributes = 4194304 WHERE VolumeId = 1010");
  struct Case {
    long long lastWrite;
    int libraryAttribute;
    std::string expected;
  };
  // An open window sends 1 and the seconds left: 10 elapsed of 100 gives 90. A closed one sends 0
  // and the seconds elapsed, such as 150. Exactly 100 elapsed is already closed. Without the
  // library bit both values are 0.
  const Case cases[] = {
      {kNow - 10, 512, words({1, 90})},
      {kNow - 150, 512, words({0, 150})},
      {kNow - 100, 512, words({0, 100})},
      {kNow - 10, 0, words({0, 0})},
      {kNow + 5, 512, words({0, -5})},  // a write in the future: past any limit as an unsigned number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastWrite - kNow);
    db.exec("UPDATE MMMedia SET LastBackupTime = ?1 WHERE MediaId = 101", {int64_t{c.lastWrite}});
    // Overwrites the attribute set above, so the case with 0 does not carry over into the next
    // one.
    db.exec("UPDATE MMLibrary SET LibraryAttribute = ?1 WHERE LibraryId = 1", {int64_t{c.libraryAttribute}});
    EXPECT_EQ(first(properties(101), 8450), c.expected);
  }
}

TEST_F(MediaProperties, AnUnknownMediumSendsOnlyTheClosingElements) {
  bool result = false;
  const auto elements = properties(999, &result);
  // An unknown id is no failure of the call: it returns true and still sends a complete, if nearly
  // empty, reply.
  EXPECT_TRUE(result);
  EXPECT_EQ(elements, (std::vector<ReplyElement>{{8424, idText(-1, "")}, {2052, words({1})}}));
}

// Adds job 500 with one archive file to the seeded medium, which gives the extended lookup a job
// to report.
class ExtendedProperties : public MediaProperties {
 protected:
  void SetUp() override {
    // Runs first because the updates below change rows that it inserts.
    MediaProperties::SetUp();
    db.exec("UPDATE MMVolume SET LogicalBytesMB = 2 WHERE VolumeId = 1010");
    db.exec("UPDATE archChunkMapping SET physicalsize = 700");
    // Id 1 is the archive file that the seeded chunk mapping already names; this row links that
    // chunk to job 500.
    db.insert("archFile", {{"id", 1}, {"jobId", 500}, {"fileType", 1}, {"name", std::string("af1")},
                           {"dataStatus", 100}, {"dataFlags", 2}, {"retentionDays", -1}});
    db.insert("archFileCopy", {{"archFileId", 1}, {"archCopyId", 7}, {"isValid", 1}});
  }
  std::vector<ReplyElement> extended(unsigned int mediaId) {
    return elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetExtendedMediaProperties", {0, mediaId}), 9179);
  }
};

TEST_F(ExtendedProperties, SideThenJobThenTotals) {
  const auto elements = extended(101);
  // Three blocks of 4, 21 and 3 elements make up the 28 asserted below. The later checks use fixed
  // indexes because 8221, 8362, 9185 and 2052 each occur more than once.
  EXPECT_EQ(typesOf(elements),
            (std::vector<uint32_t>{8221, 8362, 9498, 8424,                                      // side 1
                                   8221, 8266, 8193, 9154, 2275, 2271, 8263, 2272, 2273, 8265,  // job 500
                                   8269, 8264, 8268, 9224, 4160, 9186, 9187, 9715, 8393, 9185, 2052,
                                   8362, 9185, 2052}));
  ASSERT_EQ(elements.size(), 28u);
  // The 2 MB stored as LogicalBytesMB go out as 2097152 bytes.
  EXPECT_EQ(elements[1].second, valueOfSide(2 * 1048576, 1));
  EXPECT_EQ(elements[3].second, idText(1, "The medium holds backup data."));
  EXPECT_EQ(elements[5].second, words({500}));             // the job in the element's 4 bytes
  EXPECT_EQ(elements[7].second, words({1003, 0}));        // data status 100, flag 0x2
  EXPECT_EQ(elements[22].second, "Gold/Primary");
  EXPECT_EQ(elements[23].second, int64Bytes(-1));         // no retention end, no pin
  EXPECT_EQ(elements[25].second, valueOfSide(700, 1));    // the valid bytes of side 1
  EXPECT_EQ(elements[26].second, int64Bytes(-2));         // no retention expiry kept for the medium
  EXPECT_EQ(elements[27].second, words({2}));
}

// A job id past 32 bits is sent as the schema keeps it, in 8 bytes, never
// cut to the job of its low half; one that fits keeps the element's 4 bytes.
TEST_F(ExtendedProperties, AJobPast32BitsIsSentWhole) {
  // Cut to 32 bits this would be 500, the id the job had before, so a truncated id would look
  // valid.
  constexpr long long kWideJob = (1LL << 32) + 500;
  db.exec("UPDATE archFile SET jobId = ?1", {int64_t{kWideJob}});
  const auto elements = extended(101);
  ASSERT_GT(elements.size(), 5u);
  EXPECT_EQ(elements[5].first, 8266u);
  EXPECT_EQ(elements[5].second, int64Bytes(kWideJob));
}

// Each case changes the one archive file and checks the status code at index 7 and the retention
// end at index 23.
TEST_F(ExtendedProperties, JobStatusCodesAndRetentionEnds) {
  struct Case {
    int dataStatus;
    int flags;
    int retentionDays;
    long long pin;
    int code;
    long long retainFrom;  // the end lies in [retainFrom, retainTo]
    long long retainTo;
  };
  constexpr long long kStart = 86400LL * 1000;
  // For status 100 the flags choose the code: 0x42 gives 1011, 0x40 alone 1010 and none 1002.
  // Status 101 gives 1007 with flag 1 and 1006 without. Status 55 matches none of the other cases
  // and gives 1001. With retentionDays -1, a pin of 0 leaves the end at -1, while a pin of -2 is
  // passed on. The calendar day spans 23 to 25 hours to allow for a clock change.
  const Case cases[] = {
      {100, 0x42, -1, 0, 1011, -1, -1},
      {100, 0x40, -1, -2, 1010, -2, -2},
      {100, 0, 0, -1, 1002, -1, -1},
      {102, 1, 1, 0, 1005, kStart + 82800, kStart + 90000},  // one calendar day later
      {103, 0, 1, kStart + 864000, 1004, kStart + 864000, kStart + 864000},  // the later pin
      {101, 1, -1, 0, 1007, -1, -1},
      {101, 0, -1, 0, 1006, -1, -1},
      {1, 0, -1, 0, 1008, -1, -1},
      {0, 0, -1, 0, 1007, -1, -1},
      {55, 0, -1, 0, 1001, -1, -1},
  };
  // Retention counts from this start time: one day puts the end near kStart + 86400, while the pin
  // at kStart + 864000 is ten days out and wins.
  db.insert("JMJobInfo", {{"jobId", 500}, {"jobStartTime", kStart}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dataStatus) + "/" + std::to_string(c.flags));
    db.exec("UPDATE archFile SET dataStatus = ?1, dataFlags = ?2, retentionDays = ?3, pinJobEndTime = ?4",
            {int64_t{c.dataStatus}, int64_t{c.flags}, int64_t{c.retentionDays}, int64_t{c.pin}});
    const auto elements = extended(101);
    ASSERT_EQ(elements.size(), 28u);
    EXPECT_EQ(elements[7].second, words({c.code, 0}));
    int64_t until = 0;
    // The element holds raw bytes in a string, so they are copied into an integer and not read
    // through a cast pointer, which could break alignment and aliasing rules.
    std::memcpy(&until, elements[23].second.data(), 8);
    EXPECT_GE(until, c.retainFrom);
    EXPECT_LE(until, c.retainTo);
  }
}

TEST_F(ExtendedProperties, AMediumWithoutSidesSendsNoClosingElements) {
  // Without side rows both the opening side block and the closing totals drop out, leaving the
  // job's block alone.
  db.exec("DELETE FROM MMMediaSide");
  const auto elements = extended(101);
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements.front().first, 8221u);  // the job, on a side with no row
  // This is the job's own row end, with value 1; with a side present the last element carried 2.
  EXPECT_EQ(elements.back(), (ReplyElement{2052, words({1})}));
  EXPECT_EQ(std::count_if(elements.begin(), elements.end(), [](const ReplyElement& e) { return e.first == 8362; }),
            0);
}

TEST(BackupLevels, DisplayPairs) {
  EvMediaMgr mgr;
  // With no item to fill, the call returns 0; the cases below, which pass one, return 1.
  EXPECT_EQ(mgr.getBackupLevelItem(1, 1, 0, nullptr), 0);
  struct Case {
    int appType;
    int level;
    int id;
    const char* name;
  };
  // The application type decides the name: level 2 is "Incremental" for 33 but "Transaction Log"
  // for 4, and level 4 is "Differential" for 33 but "Cumulative" for 37. Type 45 turns level 2
  // into id 1, "Archive". Level 3 has no name for 33, yet the call still returns 1 with the level
  // as id.
  const Case cases[] = {
      {45, 2, 1, "Archive"},        {33, 1, 1, "Full"},
      {73, 1, 1, "Archive"},        {4, 2, 2, "Transaction Log"},
      {33, 2, 2, "Incremental"},    {37, 4, 4, "Cumulative"},
      {33, 4, 4, "Differential"},   {33, 128, 128, "Synthetic Full"},
      {33, 32768, 32768, "Replication"}, {33, 3, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.appType) + "/" + std::to_string(c.level));
    // A new item on each pass keeps a value left by the previous case from satisfying the checks.
    IdNameItem item;
    EXPECT_EQ(mgr.getBackupLevelItem(c.appType, c.level, 0, &item), 1);
    EXPECT_EQ(item.id, c.id);
    EXPECT_EQ(item.name, c.name);
  }
}

}  // namespace
