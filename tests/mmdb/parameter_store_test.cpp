// The stores behind the media manager parameters: the thresholds of the
// type tables (KVMMconfig, years over months), the SAN switch list
// (KVMMSanDataPath) and the parameter text ids (KVMMDBbase).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMSanDataPath.h"
#include "platform/mm/KVMMconfig.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlRow;

// The fixture fills the three type tables with a few rows and leaves many columns unset. Tests can
// therefore tell a value that was stored from one the table supplied by itself.
class Thresholds : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // Thirty months is deliberately not a whole number of years, which makes both the rounding and
    // an unwanted rewrite of the months visible. This row goes in before type 2, yet the list is
    // expected in MediaTypeId order.
    db.insert("MMMediaType", {{"MediaTypeId", 4}, {"MediaTypeName", "LTO7"}, {"NumberOfSoftErrorsThreshold", 10},
                              {"NumberOfHardErrorsThreshold", 2}, {"NumberOfReUsesThreshold", 300},
                              {"MonthsInUseThreshold", 30}, {"ShortLengthDurabilityThreshold", 9},
                              {"MaxConcurrentReaders", 3}});
    db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", "DLT"}, {"MonthsInUseThreshold", -30}});
    db.insert("MMDriveType", {{"DriveTypeId", 5}, {"DriveTypeName", "LTO7 drive"}, {"MtsUsedLifeTimeThreshold", 540},
                              {"CleaningDurationSec", 90}, {"TypeOfDrive", 4}});
    db.insert("MMLibraryType", {{"LibraryTypeId", 3}, {"LibraryTypeName", "SCSI"}, {"SoftErrsSinceFixThreshold", 11}});
  }
  // The records are copied into a vector before the list is released, so tests can keep and change
  // them without owning the array. The count starts at -1 to show that the call sets it.
  std::vector<MediaThresholds> media() {
    KVMMconfig config(1);
    MediaThresholds* list = nullptr;
    int count = -1;
    EXPECT_EQ(config.getMediaThresholds(&list, count), 0);
    std::vector<MediaThresholds> result(list, list + count);
    KVMMconfig::deleteMediaThresholds(list);
    return result;
  }
};

TEST_F(Thresholds, MediaRecordsHoldYearsTowardZero) {
  const std::vector<MediaThresholds> list = media();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].mediaTypeId, 2);
  // -30 / 12 is -2.5 and is cut toward zero to -2; rounding down would give -3. For type 4, 30
  // months become 2 in the same way.
  EXPECT_EQ(list[0].years, -2);
  EXPECT_EQ(list[1].mediaTypeId, 4);
  EXPECT_EQ(list[1].years, 2);
  EXPECT_EQ(list[1].softErrors, 10);
  EXPECT_EQ(list[1].hardErrors, 2);
  EXPECT_EQ(list[1].reuses, 300);
  EXPECT_EQ(list[1].readWriteSessions, 9);
}

// The cases build on each other and their order matters. Thirty months read as 2 years, so storing
// 2 leaves 30 in place. Storing 3 writes 36. Going back to 2 writes 24, not 30, because the odd
// half year was lost with the first rewrite.
TEST_F(Thresholds, MonthsAreRewrittenOnlyWhenTheYearsChange) {
  const struct {
    const char* what;
    int years;
    int soft;
    long long months;
  } cases[] = {
      {"another threshold: 30 months stay", 2, 11, 30},
      {"the years change", 3, 11, 36},
      {"back to two years", 2, 11, 24},
  };
  for (const auto& c : cases) {
    // Element 1 is type 4. It is read again in each pass, so the record starts from what the
    // previous case stored.
    MediaThresholds record = media()[1];
    record.years = c.years;
    record.softErrors = c.soft;
    record.carried1 = record.carried2 = record.carried3 = -1;  // never written
    EXPECT_EQ(KVMMconfig(1).setMediaThresholds(record), 0) << c.what;
    // MaxConcurrentReaders and IsCleaningMedia are no thresholds; they are selected to show that a
    // store leaves the other columns of the row as they were.
    EXPECT_EQ(db.rows("SELECT MonthsInUseThreshold, NumberOfSoftErrorsThreshold, MaxConcurrentReaders, "
                      "IsCleaningMedia FROM MMMediaType WHERE MediaTypeId = 4"),
              (std::vector<SqlRow>{{int64_t{c.months}, int64_t{c.soft}, int64_t{3}, int64_t{0}}}))
        << c.what;
  }
}

TEST_F(Thresholds, StoresOfMissingTypesOrUnfitYearsChangeNothing) {
  // This snapshot is compared at the end, so a store that reported an error but still committed
  // something would fail the test.
  const auto before = db.committedRows();
  MediaThresholds media;
  media.mediaTypeId = 99;
  DriveThresholds drive;
  drive.driveTypeId = 99;
  LibraryThresholds library;
  library.libraryTypeId = 99;
  KVMMconfig config(1);
  // An update that matches no row is an error of its own and does not count as success, for all
  // three type tables alike.
  EXPECT_EQ(config.setMediaThresholds(media), mm::db::kErrNoRowChanged);
  EXPECT_EQ(config.setDriveThresholds(drive), mm::db::kErrNoRowChanged);
  EXPECT_EQ(config.setLibraryThresholds(library), mm::db::kErrNoRowChanged);
  media.mediaTypeId = 4;
  // INT_MAX / 12 + 1 is 178956971, and twelve times that is 2147483652, just above INT_MAX: the
  // smallest number of years whose months do not fit an int. The type id is set to the existing 4
  // first, so the refusal must come from the years.
  media.years = INT_MAX / 12 + 1;
  EXPECT_EQ(config.setMediaThresholds(media), mm::db::kErrRefused);
  int code = 0;
  char text[64];
  // The object now holds the code of the last failure, the refusal, and no longer the earlier
  // kErrNoRowChanged.
  config.GetLastError(code, text, sizeof text);
  EXPECT_EQ(code, mm::db::kErrRefused);
  EXPECT_EQ(db.committedRows(), before);
}

TEST_F(Thresholds, DriveAndLibraryRecordsRoundTrip) {
  KVMMconfig config(1);
  DriveThresholds* drives = nullptr;
  int count = 0;
  ASSERT_EQ(config.getDriveThresholds(&drives, count), 0);
  ASSERT_EQ(count, 1);
  // The record is copied out before the list that holds it is deleted.
  DriveThresholds drive = drives[0];
  KVMMconfig::deleteDriveThresholds(drives);
  EXPECT_EQ(drive.minutesLifetime, 540);
  EXPECT_EQ(drive.cleaningDuration, 90);
  // One threshold replaces a stored value and the other one SetUp never filled. TypeOfDrive must
  // still be 4 afterwards.
  drive.minutesLifetime = 600;
  drive.hardErrorsSinceClean = 7;
  EXPECT_EQ(config.setDriveThresholds(drive), 0);
  EXPECT_EQ(db.rows("SELECT MtsUsedLifeTimeThreshold, HardErrsSinceCleanThreshold, TypeOfDrive FROM MMDriveType"),
            (std::vector<SqlRow>{{int64_t{600}, int64_t{7}, int64_t{4}}}));

  LibraryThresholds* libraries = nullptr;
  ASSERT_EQ(config.getLibraryThresholds(&libraries, count), 0);
  ASSERT_EQ(count, 1);
  LibraryThresholds library = libraries[0];
  KVMMconfig::deleteLibraryThresholds(libraries);
  EXPECT_EQ(library.softErrorsSinceFix, 11);
  // Only one field is changed. The soft error threshold of 11 has to survive, since the store is
  // given the record as it was read.
  library.hardErrorsLifetime = 8;
  EXPECT_EQ(config.setLibraryThresholds(library), 0);
  EXPECT_EQ(db.rows("SELECT SoftErrsSinceFixThreshold, HardErrsLifeTimeThreshold FROM MMLibraryType"),
            (std::vector<SqlRow>{{int64_t{11}, int64_t{8}}}));
}

// The id -1 is not a real one, so the id assigned by adding the switch stands out. strcpy does not
// check lengths, so each text must fit its field together with its NUL.
MMSanSwitchInfo switchOf(const char* name, const char* first, const char* second, const char* password) {
  MMSanSwitchInfo s;
  s.switchId = -1;
  std::strcpy(s.switchName, name);
  std::strcpy(s.firstText, first);
  std::strcpy(s.secondText, second);
  std::strcpy(s.password, password);
  return s;
}

// The fixture is used here for its database; the threshold rows play no part.
TEST_F(Thresholds, SwitchListAddUpdateDelete) {
  KVMMSanDataPath san(1);
  MMSanSwitchInfo a = switchOf("fabricA", "admin", "10.0.0.1", "sealedA");
  MMSanSwitchInfo b = switchOf("fabricB", "root", "", "sealedB");
  ASSERT_EQ(san.addSanSwitchProxy(a), 0);
  ASSERT_EQ(san.addSanSwitchProxy(b), 0);
  // addSanSwitchProxy writes the new id into the caller's record, and later switches get higher
  // ids. The steps below rely on these ids.
  EXPECT_GT(b.switchId, a.switchId);

  std::vector<MMSanSwitchInfo> list;
  ASSERT_EQ(san.getSwitchList(list), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0].switchName, "fabricA");
  EXPECT_STREQ(list[0].secondText, "10.0.0.1");
  EXPECT_STREQ(list[1].firstText, "root");
  EXPECT_STREQ(list[0].password, "");  // never read for the list
  EXPECT_STREQ(list[1].password, "");

  // Unlike the list, a read of a single switch does return the password. Because the update is
  // given this complete record, the row keeps sealedA while the first text changes.
  MMSanSwitchInfo stored;
  ASSERT_EQ(san.getSwitchInfo(a.switchId, stored), 0);
  EXPECT_STREQ(stored.password, "sealedA");
  std::strcpy(stored.firstText, "operator");
  ASSERT_EQ(san.updateSwitchInfo(a.switchId, stored), 0);
  EXPECT_EQ(db.rows("SELECT FirstText, Password FROM MMSanSwitch WHERE SwitchId = ?1", {int64_t{a.switchId}}),
            (std::vector<SqlRow>{{std::string("operator"), std::string("sealedA")}}));

  ASSERT_EQ(san.deleteSanSwitchProxy(b.switchId), 0);
  EXPECT_EQ(db.count("MMSanSwitch"), 1);
  const auto before = db.committedRows();
  // With switch b gone, deleting, updating and even reading it all report kErrNoRowChanged, and
  // none of them may change a committed row.
  EXPECT_EQ(san.deleteSanSwitchProxy(b.switchId), mm::db::kErrNoRowChanged);
  EXPECT_EQ(san.updateSwitchInfo(b.switchId, stored), mm::db::kErrNoRowChanged);
  EXPECT_EQ(san.getSwitchInfo(b.switchId, stored), mm::db::kErrNoRowChanged);
  // Code and text start as 0 and empty, so both must have been filled in by GetLastError.
  int code = 0;
  char text[64] = "";
  san.GetLastError(code, text, sizeof text);
  EXPECT_EQ(code, mm::db::kErrNoRowChanged);
  EXPECT_STRNE(text, "");
  EXPECT_EQ(db.committedRows(), before);
}

TEST(ParameterTexts, IdsFromTheStringCatalogueKeys) {
  int nameId = -1, descriptionId = -1;
  EXPECT_EQ(KVMMDBbase::getConfigPropertyNameAndDescriptionEvEventCodes("MMS2_CONFIG_MAX_THREAD_COUNT", nameId,
                                                                        descriptionId),
            0);
  // The id is 0x40000000 plus the entry number: 140 is 0x8c, and the description is the next
  // entry, 141.
  EXPECT_EQ(nameId, 0x4000008c);  // entry 140
  EXPECT_EQ(descriptionId, 0x4000008d);
  // Entries whose details come before their name.
  EXPECT_EQ(KVMMDBbase::getConfigPropertyNameAndDescriptionEvEventCodes("MMS2_CONFIG_SKIP_CHUNKS", nameId,
                                                                        descriptionId),
            0);
  // Here the name is entry 201 (0xc9) and the description 200 (0xc8), so the description cannot be
  // worked out as the name's id plus one.
  EXPECT_EQ(nameId, 0x400000c9);
  EXPECT_EQ(descriptionId, 0x400000c8);
  // The four cases are an unknown name, the bare prefix, a name without its prefix and an empty
  // name. Each returns 1 and must leave both outputs at the -1 set at the start of the pass.
  for (const char* name : {"MMS2_CONFIG_SNAP_MULTI_TENANT_SITE", "MMS2_CONFIG_", "MAX_THREAD_COUNT", ""}) {
    nameId = descriptionId = -1;
    EXPECT_EQ(KVMMDBbase::getConfigPropertyNameAndDescriptionEvEventCodes(name, nameId, descriptionId), 1) << name;
    EXPECT_EQ(nameId, -1);
    EXPECT_EQ(descriptionId, -1);
  }
}

}  // namespace
