// The SQLite bodies of the media manager parameter procedures, run through
// their bindings: the thresholds of two types of each kind (input 0 asks for
// every type, an id for that one), the barcode patterns with their
// conditions and spare groups, and the conflicting storage arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/MMS2GetBarCodePatternsList.h"
#include "Db/Proc/MMS2GetDriveThresholds.h"
#include "Db/Proc/MMS2GetLibraryThresholds.h"
#include "Db/Proc/MMS2GetMediaThresholds.h"
#include "Db/Proc/SMGetConflictingArrayInfo.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;

// Each of the three type tables gets two rows: one with its thresholds set to unequal numbers, so
// that two columns swapped in a body or a binding change the result, and one with nothing but id
// and name, whose thresholds must read as 0. Keep the numbers within a row different when adding a
// column.
class ThresholdBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // The higher id goes in first, here and in MMLibraryType, so the expected id order is not the
    // order of insertion.
    db.insert("MMMediaType", {{"MediaTypeId", 4}, {"MediaTypeName", "LTO7"}, {"NumberOfSoftErrorsThreshold", 10},
                              {"NumberOfHardErrorsThreshold", 2}, {"NumberOfReUsesThreshold", 300},
                              {"MonthsInUseThreshold", 30}, {"IsWormMedia", 1},
                              {"ShortLengthDurabilityThreshold", 9}});
    // The unset columns are expected as 0 in the result, not as a missing row.
    db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", "DLT"}});
    db.insert("MMDriveType", {{"DriveTypeId", 5}, {"DriveTypeName", "LTO7 drive"},
                              {"SoftErrsSinceCleanThreshold", 1}, {"SoftErrsLifeTimeThreshold", 2},
                              {"HardErrsSinceCleanThreshold", 3}, {"HardErrsLifeTimeThreshold", 4},
                              {"MtsUsedSinceCleanThreshold", 540}, {"MtsUsedLifeTimeThreshold", 6000},
                              {"CleaningDurationSec", 90}});
    db.insert("MMDriveType", {{"DriveTypeId", 6}, {"DriveTypeName", "DLT drive"}});
    db.insert("MMLibraryType", {{"LibraryTypeId", 3}, {"LibraryTypeName", "SCSI"},
                                {"SoftErrsSinceFixThreshold", 11}, {"SoftErrsLifeTimeThreshold", 12},
                                {"HardErrsSinceFixThreshold", 13}, {"HardErrsLifeTimeThreshold", 14}});
    db.insert("MMLibraryType", {{"LibraryTypeId", 1}, {"LibraryTypeName", "Disk"}});
  }
};

using MediaRow = std::tuple<int, std::string, int, int, int, int, int, int>;
// Runs the procedure once with a fresh object and copies each row into a tuple. The name becomes a
// std::string there, so the comparisons go by content and don't depend on the row buffer after the
// read.
std::vector<MediaRow> mediaThresholds(int input) {
  MMS2GetMediaThresholds p(nullptr);
  p.setValues(input);
  return readRows(p, [](const MMS2GetMediaThresholds_t& r) {
    return MediaRow{r.mediaTypeId, r.mediaTypeName, r.numOfSoftErrsThreshold, r.numOfHardErrsThreshold,
                    r.numOfReusesThreshold, r.monthsInUseThreshold, r.isWormMedia, r.shortLengthDurabilityThreshold};
  });
}

// The same three reads must give the same rows on both database bases, so the whole check sits
// inside the loop.
TEST_F(ThresholdBodies, MediaTypesAllForZeroOneForItsIdInIdOrder) {
  for (int newBase : {0, 1}) {
    // The scope object lives for one pass of the loop, so its destructor has run before the next
    // base is chosen.
    BaseScope base(newBase);
    const MediaRow dlt{2, "DLT", 0, 0, 0, 0, 0, 0};
    const MediaRow lto{4, "LTO7", 10, 2, 300, 30, 1, 9};
    // Type 2 comes before type 4 although 4 was inserted first.
    EXPECT_EQ(mediaThresholds(0), (std::vector<MediaRow>{dlt, lto}));
    EXPECT_EQ(mediaThresholds(4), (std::vector<MediaRow>{lto}));
    // An id that no row has gives an empty list; it does not fall back to all types as 0 does.
    EXPECT_TRUE(mediaThresholds(99).empty());
  }
}

// The usage thresholds 540 and 6000 must come back as stored, with no scaling between table and
// row struct, next to the cleaning duration of 90, which keeps its own unit.
TEST_F(ThresholdBodies, DriveTypesCarryUsageInMinutes) {
  using Row = std::tuple<int, std::string, int, int, int, int, int, int, int>;
  auto read = [](int input) {
    MMS2GetDriveThresholds p(nullptr);
    p.setValues(input);
    return readRows(p, [](const MMS2GetDriveThresholds_t& r) {
      return Row{r.driveTypeId, r.driveTypeName, r.softErrsSinceCleanThreshold, r.softErrsLifeTimeThreshold,
                 r.hardErrsSinceCleanThreshold, r.hardErrsLifeTimeThreshold, r.mtsUsedSinceCleanThreshold,
                 r.mtsUsedLifeTimeThreshold, r.cleaningDurationSec};
    });
  };
  // The four error thresholds are 1 to 4 in column order, so an exchange of soft and hard or of
  // since-clean and lifetime fails the comparison.
  const Row lto{5, "LTO7 drive", 1, 2, 3, 4, 540, 6000, 90};
  EXPECT_EQ(read(0), (std::vector<Row>{lto, Row{6, "DLT drive", 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(read(5), (std::vector<Row>{lto}));
}

TEST_F(ThresholdBodies, LibraryTypes) {
  using Row = std::tuple<int, std::string, int, int, int, int>;
  auto read = [](int input) {
    MMS2GetLibraryThresholds p(nullptr);
    p.setValues(input);
    return readRows(p, [](const MMS2GetLibraryThresholds_t& r) {
      return Row{r.libraryTypeId, r.libraryTypeName, r.softErrsSinceFixThreshold, r.softErrsLifeTimeThreshold,
                 r.hardErrsSinceFixThreshold, r.hardErrsLifeTimeThreshold};
    });
  };
  const Row scsi{3, "SCSI", 11, 12, 13, 14};
  // Type 1 was inserted after type 3 and has no thresholds: it must come first, with four zeros.
  EXPECT_EQ(read(0), (std::vector<Row>{Row{1, "Disk", 0, 0, 0, 0}, scsi}));
  EXPECT_EQ(read(3), (std::vector<Row>{scsi}));
}

// Holds three patterns that differ in their conditions: 7 has three kinds, 3 has a repeated kind
// and an excluded range, 9 has none. The condition type is a bit that also picks the column: 1
// fills begins-with, 16 the range pair, 32 the excluded range pair.
class PatternBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    pattern(7, "ranged", 1, "range of LTO");
    // The conditions of pattern 7 go in as 16, 1, 64, so spreading them over columns must go by
    // type and not by position.
    condition(7, 16, "A00000", "A09999");
    condition(7, 1, "A0", "");
    // Type 64 has no text column in the expected row: "further" appears nowhere, yet its bit
    // counts in the ORed type.
    condition(7, 64, "further", "");
    pattern(3, "begins", 0, "");
    condition(3, 1, "CLN", "");
    condition(3, 1, "XYZ", "");  // a second begins-with: the first one counts
    condition(3, 32, "CLN500", "CLN599");
    // Without any condition row the pattern must still be listed, which a plain inner join to the
    // conditions would prevent.
    pattern(9, "bare", 2, "no condition");
    db.insert("MMSpareGroupToPatterns", {{"spareGroupId", 40}, {"PatternId", 7}});
    db.insert("MMSpareGroupToPatterns", {{"spareGroupId", 41}, {"PatternId", 3}});
  }
  void pattern(int id, const char* name, int flag, const char* description) {
    db.insert("MMBarCodePatterns",
              {{"PatternId", id}, {"PatternName", name}, {"Flag", flag}, {"Description", description}});
  }
  // The second value matters for the two range types, where it is the upper end; the other calls
  // pass an empty string.
  void condition(int pattern, int type, const char* value, const char* second) {
    db.insert("MMBarCodePatternConditions",
              {{"PatternId", pattern}, {"patternType", type}, {"Pattern", value}, {"SecondPattern", second}});
  }
};

using PatternRow = std::vector<std::string>;  // every column as text, in order
// Turns the row into text so that one vector comparison covers it. The id must stay first and the
// selected flag last, because the spare group test reads them as row[0] and row.back().
std::vector<PatternRow> patterns(int spareGroup) {
  MMS2GetBarCodePatternsList p(nullptr);
  p.setValues(spareGroup);
  return readRows(p, [](const MMS2GetBarCodePatternsList_t& r) {
    return PatternRow{std::to_string(r.o_patternId),
                      std::to_string(r.o_flag),
                      r.o_patternName,
                      r.o_descript,
                      r.o_patternParamBeginsWith,
                      r.o_patternParamEndsWith,
                      r.o_patternParamContains,
                      r.o_patternParamExcludes,
                      r.o_patternParamRangeFrom,
                      r.o_patternParamRangeTo,
                      r.o_patternParamExcludeRangeFrom,
                      r.o_patternParamExcludeRangeTo,
                      std::to_string(r.o_OredPatternType),
                      std::to_string(r.o_isSelected)};
  });
}

TEST_F(PatternBodies, ConditionsSpreadOverTheirColumnsAndTheirBitsOred) {
  const std::vector<PatternRow> rows = patterns(0);
  // Stops the test here on a wrong count, since the lines below index rows 0 to 2.
  ASSERT_EQ(rows.size(), 3u);
  // The bits are ORed, not added: types 1, 1 and 32 give 33, where a sum would give 34.
  EXPECT_EQ(rows[0], (PatternRow{"3", "0", "begins", "", "CLN", "", "", "", "", "", "CLN500", "CLN599", "33", "0"}));
  // 81 is 1 + 16 + 64, the three types of pattern 7.
  EXPECT_EQ(rows[1],
            (PatternRow{"7", "1", "ranged", "range of LTO", "A0", "", "", "", "A00000", "A09999", "", "", "81", "0"}));
  EXPECT_EQ(rows[2], (PatternRow{"9", "2", "bare", "no condition", "", "", "", "", "", "", "", "", "0", "0"}));
}

// The spare group marks patterns and filters none out: all three come back for each input, and
// just the flag at the end changes.
TEST_F(PatternBodies, TheSpareGroupsPatternsComeBackSelected) {
  auto selected = [](int spareGroup) {
    std::vector<std::string> flags;
    // Reduces a row to id and flag, such as "7=1" for the pattern linked to group 40.
    for (const PatternRow& row : patterns(spareGroup)) flags.push_back(row[0] + "=" + row.back());
    return flags;
  };
  EXPECT_EQ(selected(40), (std::vector<std::string>{"3=0", "7=1", "9=0"}));
  EXPECT_EQ(selected(41), (std::vector<std::string>{"3=1", "7=0", "9=0"}));
  EXPECT_EQ(selected(0), (std::vector<std::string>{"3=0", "7=0", "9=0"}));
}

// The alias is a pointer and starts as null, while the names are arrays inside the struct, so they
// are compared over their full length: a check of the first character alone would miss leftover
// bytes behind it.
TEST(ConflictingArrayRow, StartsZeroedWithoutAlias) {
  SMGetConflictingArrayInfo_t row;
  EXPECT_EQ(row.o_AliasName, nullptr);
  const char zeros[sizeof row.o_ArrayName] = {};
  EXPECT_EQ(std::memcmp(row.o_ArrayName, zeros, sizeof zeros), 0);
  EXPECT_EQ(std::memcmp(row.o_ConflictingClientName, zeros, sizeof zeros), 0);
  EXPECT_EQ(sizeof row.o_ArrayName, 2049u);
}

TEST_F(PatternBodies, ConflictingArraysWithTheirClientNames) {
  db.insert("APP_Client", {{"id", 10}, {"name", "siteA"}});
  // Client 11 has no APP_Client row. The conflict must still be listed, with an empty name on
  // whichever side refers to it.
  db.insert("SMArrayConflicts", {{"ArrayId", 2}, {"ArrayName", "array2"}, {"ClientId", 10},
                                 {"ConflictArrayId", 5}, {"ConflictingArrayName", "array5"},
                                 {"ConflictingClientId", 11}, {"AliasName", "shared"}});
  // Array 1 is inserted second and expected first. It has no alias, which must arrive as an empty
  // string.
  db.insert("SMArrayConflicts", {{"ArrayId", 1}, {"ArrayName", "array1"}, {"ClientId", 11},
                                 {"ConflictArrayId", 6}, {"ConflictingArrayName", "array6"},
                                 {"ConflictingClientId", 10}});
  using Row = std::tuple<int, std::string, int, std::string, int, std::string, int, std::string, std::string>;
  SMGetConflictingArrayInfo p(nullptr);
  const std::vector<Row> rows = readRows(p, [](const SMGetConflictingArrayInfo_t& r) {
    // A std::string can't be built from a null pointer, so null is turned into a marker; this also
    // keeps a null alias distinct from the empty one expected for array 1.
    return Row{r.o_ArrayId,          r.o_ArrayName,
               r.o_ClientId,         r.o_ClientName,
               r.o_ConflictArrayId,  r.o_ConflictingArrayName,
               r.o_ConflictingClientId, r.o_ConflictingClientName,
               r.o_AliasName ? r.o_AliasName : "(null)"};
  });
  EXPECT_EQ(rows, (std::vector<Row>{Row{1, "array1", 11, "", 6, "array6", 10, "siteA", ""},
                                    Row{2, "array2", 10, "siteA", 5, "array5", 11, "", "shared"}}));
}

}  // namespace
