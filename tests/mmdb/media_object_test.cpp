// The media object (KVMMmedInfo): a medium's library and attributes, media
// by barcode or unique id, export locations, and bulk exports through the
// library hardware with the rows that record them; a library's option bits;
// the identified media of a library as the consoles' list shows them
// (KVMMDBLibInfo::getMediaListForGUI).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/effects/Effects.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mm/KVMMmedInfo.h"
#include "support/TestDb.h"

namespace {

// Media 11 and 12 are in library 3, and 13 exists but is in no library. Medium 14 is never
// inserted, and the tests use that id for the missing medium.
class MediaObject : public mm::test::DbTest {
 protected:
  MediaObject() {
    db.insert("MMLibrary", {{"LibraryId", 3}, {"AliasName", "Tape Lib"}, {"LibraryAttribute", 0x10000000}});
    db.insert("MMMedia", {{"MediaId", 11}, {"LibraryId", 3}, {"BarCode", "A00011"}, {"UniqueId", "U-11"},
                          {"Attributes", 0x20000000}});
    db.insert("MMMedia", {{"MediaId", 12}, {"LibraryId", 3}, {"BarCode", "A00012"}});
    db.insert("MMMedia", {{"MediaId", 13}, {"LibraryId", 0}, {"BarCode", "A00013"}});
    db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", "Vault"}});
  }
  // Only the id of each record is set, the rest stays empty. The calls take a pointer and a count,
  // so the returned vector has to be kept in a variable while its data is in use.
  std::vector<MediaIdInfo> media(std::initializer_list<int> ids) {
    std::vector<MediaIdInfo> records;
    for (int id : ids) records.push_back(MediaIdInfo{id, {}});
    return records;
  }
};

TEST_F(MediaObject, FactsOfOneMedium) {
  KVMMmedInfo medium(11, 1);
  EXPECT_EQ(medium.getAttribute(), 0x20000000);
  LibIdInfo library;
  ASSERT_EQ(medium.getLibForMedia(11, library), 0);
  EXPECT_EQ(std::tuple(library.LibraryId, std::string(library.LibraryName)), std::tuple(3, std::string("Tape Lib")));
  // Being in no library is a good answer, id 0 and an empty name. The record still holds "Tape
  // Lib" from the call before, so the name has to be cleared and not merely left alone.
  ASSERT_EQ(medium.getLibForMedia(13, library), 0);
  EXPECT_EQ(std::tuple(library.LibraryId, std::string(library.LibraryName)), std::tuple(0, std::string()));
  // Medium 14 has no row, which is an error. The 99 shows that the record is not touched then.
  library.LibraryId = 99;
  EXPECT_EQ(medium.getLibForMedia(14, library), -1);
  EXPECT_EQ(library.LibraryId, 99);
  int code = 0;
  char text[128];
  medium.GetLastError(code, text, sizeof text);
  EXPECT_EQ(code, mm::db::kNoData);

  KVMMmedInfo any(1);
  struct Case {
    const char* text;
    bool byBarcode;
    int result, id;
  };
  // A unique id is not found as a barcode, so the flag really picks the column. The text with
  // quotes is compared as one plain barcode, and no medium has it.
  for (const Case& c : {Case{"A00012", true, 0, 12}, Case{"U-11", false, 0, 11}, Case{"U-11", true, -1, 0},
                        Case{"A00012' OR '1'='1", true, -1, 0}}) {
    int id = -5;
    EXPECT_EQ(any.getMediaIdForBarUniqId(c.text, c.byBarcode, id), c.result) << c.text;
    // A failed search sets the id to 0 instead of leaving the caller's -5, unlike getLibForMedia
    // above.
    EXPECT_EQ(id, c.id) << c.text;
  }
  KVMMlibInfo lib(1);
  lib.setLibraryId(3);
  EXPECT_EQ(lib.getLibraryAttribute(), 0x10000000);
  // The same object is pointed at a library without a row. It must answer -1 and not the attribute
  // it read for library 3.
  lib.setLibraryId(4);
  EXPECT_EQ(lib.getLibraryAttribute(), -1);
}

// The reads of a library's row and of its default spare group: a library
// or group without a row answers the defaults with no error; a read that
// fails answers the same defaults, told apart by the error it keeps.
TEST(LibraryObjectReads, NoneIsToldFromAFailedRead) {
  // The second and third rows both answer false and an empty alias for the library; only the kept
  // error separates them.
  const struct {
    const char* name;
    const char* prepare;
    int libraryId;
    bool enabled;
    std::string alias;
    std::string defaultGroup;
    bool failed;
  } cases[] = {
      {"a library with its default group", "", 3, true, "Tape Lib", "Scratch", false},
      {"no library and no group", "", 4, false, "", "", false},
      {"the library cannot be read", "DROP TABLE MMLibrary", 3, false, "", "Scratch", true},
      {"the groups cannot be read", "DROP TABLE MMSpareGroup", 3, true, "Tape Lib", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own database, because a dropped table would be missing for the rows after
    // it.
    mm::test::TestDb db;
    db.insert("MMLibrary", {{"LibraryId", 3}, {"AliasName", "Tape Lib"}, {"LibraryEnabled", 1}});
    db.insert("MMSpareGroup", {{"SpareGroupId", 8}, {"LibraryId", 3}, {"SpareGroupName", "Scratch"},
                               {"SpareGroupType", 2}});
    if (*c.prepare != '\0') db.exec(c.prepare);
    KVMMlibInfo library(1);
    library.setLibraryId(c.libraryId);
    // Tells which of the two reads is meant to fail, and so after which call the error has to
    // show.
    const bool tableOfLibraries = std::string(c.prepare).find("MMLibrary") != std::string::npos;
    EXPECT_EQ(library.getEnabled(), c.enabled);
    // At this point only the library's row has been read. With the spare groups dropped there must
    // be no error yet.
    EXPECT_EQ(library.GetErrorCode() != 0, c.failed && tableOfLibraries);
    EXPECT_EQ(std::string(library.getLibAliasName(nullptr)), c.alias);
    EXPECT_EQ(library.getDefaultSpareGrpName(), c.defaultGroup);
    // The error belongs to the latest read. When MMLibrary is dropped, the spare group is still
    // read well afterwards, and the code must be back at 0. A caller therefore has to check it
    // right after the call it cares about.
    EXPECT_EQ(library.GetErrorCode() != 0, c.failed && !tableOfLibraries);
  }
}

// Setting an export location is all or nothing: an unknown name or a medium
// without a row writes nothing.
TEST_F(MediaObject, ExportLocationOfAListOfMedia) {
  KVMMmedInfo object(1);
  // Reads the table again on each call. The three numbers are the locations of media 11, 12 and
  // 13, in that order.
  const auto locations = [&] {
    std::vector<int64_t> out;
    for (const auto& r : db.rows("SELECT ExportLocationId FROM MMMedia ORDER BY MediaId")) out.push_back(mm::db::asInt(r[0]));
    return out;
  };
  auto list = media({11, 12});
  // The name is matched without regard to case: "vault" finds location 5, stored as "Vault".
  ASSERT_EQ(object.setExportLocation(list.data(), 2, "vault"), 0);
  EXPECT_EQ(locations(), (std::vector<int64_t>{5, 5, 0}));
  // Medium 13 exists and comes first, so writing one by one would leave a 5 in the third place
  // before medium 14 fails.
  auto withMissing = media({13, 14});
  EXPECT_EQ(object.setExportLocation(withMissing.data(), 2, "Vault"), -1);
  EXPECT_EQ(object.setExportLocation(list.data(), 2, "Nowhere"), -1);
  EXPECT_EQ(locations(), (std::vector<int64_t>{5, 5, 0}));
  // A null name clears the location. The count of 1 limits this to medium 11 although the list
  // holds two, so medium 12 keeps its 5.
  ASSERT_EQ(object.setExportLocation(list.data(), 1, nullptr), 0);
  EXPECT_EQ(locations(), (std::vector<int64_t>{0, 5, 0}));
}

// The hardware's answer decides: 0, 354 and 41008 record one export row per
// medium and are returned; anything else, or no answer, records nothing.
TEST_F(MediaObject, BulkExportRecordsWhatTheHardwareAccepted) {
  struct Case {
    const char* what;
    bool answered;
    int answer;
    int result;
    bool rows;
  };
  const Case cases[] = {
      {"no answer", false, 0, -1, false},
      {"accepted", true, 0, 0, true},
      {"waits for unblock", true, 354, 354, true},
      {"waits for unblock too", true, 41008, 41008, true},
      {"refused by the hardware", true, 7, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows and answers of the round before are removed. Otherwise the rows of an accepted export
    // would still be there when the refused one is checked.
    db.exec("DELETE FROM MMExportRequest");
    db.exec("DELETE FROM PlatformAnswers", {}, mm::db::DbFile::Platform);
    if (c.answered) {
      // The target "3" is the library id as text. The call below is not given a library, so the
      // object has to find it from the media.
      ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::LibraryHardware, "exportMediaBulk", "3", c.answer, ""),
                0);
    }
    KVMMmedInfo object(1);
    auto list = media({11, 12});
    EXPECT_EQ(object.exportMediaBulk(list.data(), 2, "Vault", -1, true, 0, nullptr), c.result);
    const auto rows = db.rows("SELECT LibraryId, MediaId, ExportError, ExportLocationId FROM MMExportRequest ORDER BY MediaId");
    if (!c.rows) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      // ExportError holds the hardware's answer itself: 0 for an accepted export, 354 or 41008 for
      // one that waits. Location 5 is the id found for "Vault".
      EXPECT_EQ(std::tuple(mm::db::asInt(rows[i][0]), mm::db::asInt(rows[i][1]), mm::db::asInt(rows[i][2]),
                           mm::db::asInt(rows[i][3])),
                std::tuple(int64_t{3}, int64_t{11 + static_cast<int>(i)}, int64_t{c.answer}, int64_t{5}));
    }
    int code = -1;
    // The object keeps the same answer as its last error, also after success, where the preset -1
    // has to become 0.
    object.GetLastError(code, nullptr, 0);
    EXPECT_EQ(code, c.answer);
  }
  KVMMmedInfo object(1);
  auto missing = media({14});
  EXPECT_EQ(object.exportMediaBulk(missing.data(), 1, "Vault", -1, true, 0, nullptr), -1);
}

TEST_F(MediaObject, IdentifiedMediaOfALibraryForTheConsoles) {
  db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", "LTO-8"}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 20}, {"LibraryId", 3}, {"SpareGroupName", "Scratch"}, {"SpareGroupType", 1}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 21}, {"LibraryId", 3}, {"SpareGroupType", 4}});
  db.insert("MMSlot", {{"SlotId", 40}, {"SlotName", "Slot 4"}, {"ElementAddress", 1004}, {"MediaId", 11}});
  db.insert("MMDrive", {{"DriveId", 50}, {"AliasName", "Drive 1"}, {"MediaId", 12}});
  // MediaLocation decides where the location name comes from: 1 takes the slot's name, 2 the
  // drive's alias, 3 the export location. The slot and drive rows point at the medium, not the
  // other way round.
  db.exec("UPDATE MMMedia SET MediaTypeId = 2, SpareGroupId = 20, MediaLocation = 1 WHERE MediaId = 11");
  db.exec("UPDATE MMMedia SET MediaLocation = 2 WHERE MediaId = 12");
  db.insert("MMMedia", {{"MediaId", 15}, {"LibraryId", 3}, {"MediaLocation", 3}, {"ExportLocationId", 5}});
  db.insert("MMMedia", {{"MediaId", 16}, {"LibraryId", 3}, {"SpareGroupId", 21}});  // unidentified

  KVMMDBLibInfo lib;
  std::vector<MediaInfoForGUI*> list;
  ASSERT_EQ(lib.getMediaListForGUI(3, list), 0);
  using Row = std::tuple<int, std::string, int, std::string, int, int, int, std::string, std::string, int>;
  std::vector<Row> rows;
  for (const MediaInfoForGUI* m : list) {
    rows.emplace_back(m->MediaId, m->BarCode, m->LocationType, m->LocationName, m->SlotId, m->DriveId,
                      m->SpareGroupId, m->SpareGroupName, m->MediaTypeName, m->LibraryId);
  }
  // Ids and names that do not apply come out as 0 and empty: medium 12 has a drive but no slot,
  // group or type. Medium 15 was inserted without a barcode and shows an empty one. Medium 13
  // belongs to no library and is absent.
  const std::vector<Row> expected = {
      {11, "A00011", 1, "Slot 4", 40, 0, 20, "Scratch", "LTO-8", 3},
      {12, "A00012", 2, "Drive 1", 0, 50, 0, "", "", 3},
      {15, "", 3, "Vault", 0, 0, 0, "", "", 3},
  };
  EXPECT_EQ(rows, expected);
  // The attribute word is the display bit set (MMMediaDisplayAttributes):
  // the pinned bit of MMMedia.Attributes is none of it; outside the library: 0x2.
  EXPECT_EQ(list[0]->Attributes, 0);
  EXPECT_EQ(list[2]->Attributes, 0x2);
  // The element address comes from the slot that names the medium, 1004 for slot 40.
  EXPECT_EQ(list[0]->SlotElementAddress, 1004);
  EXPECT_STREQ(list[0]->LibraryName, "Tape Lib");
  KVMMDBLibInfo::deleteList(list);
  EXPECT_TRUE(list.empty());

  // A library that does not exist gives an empty list and success, so a caller cannot tell it from
  // one without media.
  ASSERT_EQ(lib.getMediaListForGUI(9, list), 0);
  EXPECT_TRUE(list.empty());
}

}  // namespace
