// The properties of one library (reply 1022) through the host's entry: the
// types without properties, a library with controllers (its row, slots,
// configuration options from its own string or its library server,
// controllers and status, the fixed records) and a disk library (storage
// kind, disk rows, host blocks, readiness), and the text pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "LibraryViewsFixture.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/mmdb/MMS2BaseError.h"

namespace {

using mm::test::Element;
using mm::test::HostCallRun;
using mm::test::ScopedBody;
using mm::test::words;

class LibraryProperties : public mm::test::LibraryViewsTest {};

TEST_F(LibraryProperties, OtherTypesGetAnEndedEmptyReply) {
  for (int type : {6, 0, -1, 8, 10}) {
    SCOPED_TRACE(type);
    bool result = false;
    EXPECT_EQ(properties(1, type, &result), std::vector<Element>{});
    EXPECT_TRUE(result);
  }
}

TEST_F(LibraryProperties, AMissingLibraryRowEndsAnEmptyReplyAndFails) {
  for (int type : {1, 3}) {  // type 3 reads the row when it has no mount path
    SCOPED_TRACE(type);
    mm::log::Capture capture;
    bool result = true;
    EXPECT_EQ(properties(99, type, &result), std::vector<Element>{});
    EXPECT_FALSE(result);
    EXPECT_EQ(capture.count(mm::log::Level::Error, "Could not get library properties for lib[99]"), 1);
  }
}

// Without its non-disk row (no default scratch pool) a library gets its
// sub-type and the row end only.
TEST_F(LibraryProperties, WithoutTheNonDiskRowOnlySubTypeAndRowEnd) {
  db.exec("DELETE FROM MMSpareGroup WHERE SpareGroupId = 50");
  db.exec("UPDATE MMLibrary SET LibrarySubType = 2 WHERE LibraryId = 1");
  bool result = false;
  EXPECT_EQ(properties(1, 1, &result), (std::vector<Element>{{8082, words({2})}, {2052, words({1})}}));
  EXPECT_TRUE(result);
}

// The full row of a tape library with one active controller that reaches
// the CAP: every element in its place, with slots, options, controllers
// and the fixed records.
TEST_F(LibraryProperties, FullRowOfATapeLibrary) {
  db.exec("UPDATE MMLibrary SET DriveCleanIntervalInSec = 86399, MountTimeoutSec = 179, UnmountTimeoutSec = 60, "
          "StdAlnMedRetentionTime = 7199, LibraryAttribute = 16384 + 512, Descript = 'tapes', "
          "SerialNumber = 'SN1', DefaultMediaTypeId = 0 WHERE LibraryId = 1");
  addController(1, 1, 1, 1, 1, 1, 0, 2);
  db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
  db.insert("MMSlot", {{"SlotId", 1}, {"SlotName", std::string("top")}, {"BayId", 1}, {"ElementAddress", 10},
                       {"SlotType", 1}, {"IsOccupied", 1}});
  db.insert("MMSlot", {{"SlotId", 2}, {"SlotName", std::string("bottom")}, {"BayId", 1}, {"ElementAddress", 30},
                       {"SlotType", 1}});
  db.insert("MMSlot", {{"SlotId", 3}, {"SlotName", std::string("cap")}, {"BayId", 1}, {"ElementAddress", 50},
                       {"SlotType", 2}});
  const auto e = properties(1, 1);
  const std::vector<uint32_t> order = {
      8082, 8314, 9129, 8192, 8049, 9126, 8183, 8190, 8187, 8188, 8189, 9158, 9159, 9214, 8154, 8050,
      8288, 2220, 2221, 8292, 2222, 8045, 8211, 8213, 8214, 8442, 8161, 8456, 9082, 8491, 8323, 8324,
      8321, 8322, 8178, 8325, 8215, 8350, 8346, 8349, 8376, 8347, 8293, 2223, 8212, 8355, 8486, 8478,
      8479, 8480, 8149, 2052};
  EXPECT_EQ(types(e), order);
  EXPECT_EQ(first(e, 8049), words({1}));  // two slots, one holding a medium
  EXPECT_EQ(first(e, 9126), words({2}));
  EXPECT_EQ(first(e, 8183), words({1}));
  EXPECT_EQ(first(e, 8190), words({30}));
  EXPECT_EQ(all(e, 8187).front() + all(e, 8188).front() + all(e, 8189).front() + all(e, 9158).front() +
                all(e, 9159).front(),
            words({1, 0, 0, 1, 0}));
  EXPECT_EQ(first(e, 8154), "tapes");
  EXPECT_EQ(first(e, 8050), idText(1, "Not broken"));
  EXPECT_EQ(first(e, 8288), idText(1, "Online"));
  EXPECT_EQ(first(e, 2222), idText(50, "Scratch"));
  EXPECT_EQ(first(e, 8045), idText(1, " "));  // the medium in slot "top"
  EXPECT_EQ(first(e, 8442), words({1, 0}));
  EXPECT_EQ(first(e, 8456), words({1, 0}));  // 86,399 s: under one day
  EXPECT_EQ(first(e, 9082), words({1, 1}));  // 7,199 s: one hour
  EXPECT_EQ(first(e, 8323), words({2}));
  EXPECT_EQ(first(e, 8324), words({1}));
  EXPECT_EQ(first(e, 8325), idText(0, "No default media type"));
  EXPECT_EQ(first(e, 8215), idText(1, "lcp1"));
  EXPECT_EQ(first(e, 8346), idText(1, "ma1"));
  EXPECT_EQ(first(e, 8293), words({0}));  // its platform is not known
  EXPECT_EQ(first(e, 2223), idText(1, "Ready"));
  EXPECT_EQ(first(e, 8355), words({1}));
  EXPECT_EQ(first(e, 8478), idText(10, "top"));
  EXPECT_EQ(first(e, 8479), idText(30, "bottom"));
  EXPECT_EQ(first(e, 8149), words({3, 1}) + "cap");
}

// The short form stops after 8292 and ends the row.
TEST_F(LibraryProperties, ShortFormEndsAfterTheCommonElements) {
  const std::vector<uint32_t> shortRow = {8082, 8314, 9129, 8192, 8049, 8183, 8190, 8187, 8188, 8189,
                                          9158, 9159, 9214, 8154, 8050, 8288, 2220, 2221, 8292, 2052};
  const HostCallRun run = call("EvMediaMgr::onMsgGetLibraries", kAdmin, {0, 0, 0, 0, 4},
                               [](MessageInfo& info) { info.includeProperties = true; });
  const std::vector<uint32_t> all = types(elements(run));
  ASSERT_GT(all.size(), shortRow.size());
  EXPECT_EQ(std::vector<uint32_t>(all.end() - shortRow.size(), all.end()), shortRow);
}

// Types 4 and 5: no slot count, zero free and mail slots, no top and
// bottom slots.
TEST_F(LibraryProperties, TypeFourHasNoSlots) {
  db.insert("MMBay", {{"BayId", 2}, {"LibraryId", 2}});
  db.insert("MMSlot", {{"SlotId", 4}, {"BayId", 2}, {"ElementAddress", 10}, {"SlotType", 1}});
  const auto e = properties(2, 4);
  EXPECT_EQ(first(e, 8049), words({0}));
  EXPECT_EQ(first(e, 8183), words({0}));
  for (uint32_t none : {9126u, 8478u, 8479u}) EXPECT_EQ(first(e, none), "<none>") << none;
}

// Status and barcode reader from the controllers.
TEST_F(LibraryProperties, StatusFromTheControllers) {
  struct Controller {
    int active, softState, enabled, type;
  };
  struct Case {
    const char* what;
    std::vector<Controller> controllers;
    std::vector<std::string> status;  // 2223 and, offline, 8216
    int barcodeReader;                // 8212
    int anyActive;                    // 8355
  };
  const Case cases[] = {
      {"none active", {{0, 1, 1, 2}, {0, 1, 1, 0}}, {idText(1, "Offline"), ""}, 0, 0},
      {"active but disabled", {{1, 1, 0, 0}}, {idText(1, "Offline"), ""}, 0, 1},
      {"second active of type 2", {{1, 1, 1, 0}, {1, 0, 1, 2}}, {idText(1, "Ready")}, 1, 1},
      {"active of type 2, then active of type 1", {{1, 1, 1, 2}, {1, 1, 1, 1}}, {idText(1, "Ready")}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM MMLibraryController");
    int id = 1;
    for (const Controller& k : c.controllers) addController(id++, 1, 1, k.active, k.softState, k.enabled, k.type);
    const auto e = properties(1, 1);
    std::vector<std::string> status = all(e, 2223);
    for (const auto& reason : all(e, 8216)) status.push_back(reason);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(first(e, 8212), words({c.barcodeReader}));
    EXPECT_EQ(first(e, 8355), words({c.anyActive}));
  }
}

// A library of sub-type 3 takes its options from its library server, and
// only when the host is set to fetch them.
TEST_F(LibraryProperties, OptionsOfALibraryServer) {
  db.exec("UPDATE MMLibrary SET LibrarySubType = 3 WHERE LibraryId = 1");
  db.insert("MMLibraryServer", {{"LibraryId", 1}, {"ClientId", 4}, {"LibraryNumber", 12}});
  struct Case {
    const char* what;
    bool fetch;
    int code;             // the server's answer; -1: none configured
    const char* output;
    std::vector<std::string> options;  // 8190, 8187, 8188, 8189, 9158, 9159
    int calls;
  };
  const Case cases[] = {
      {"not fetched", false, -1, "", {}, 0},
      {"answered", true, 0, "45\nPeriodicMBCheck=1;DoorOpenOnStartup=1", {words({45}), words({0}), words({1}),
                                                                          words({0}), words({0}), words({1})}, 1},
      {"not reachable", true, -1, "", {words({0}), words({0}), words({0}), words({0}), words({0}), words({0})}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM Registry");
    db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
    db.exec("DELETE FROM PlatformAnswers", {}, mm::db::DbFile::Platform);
    if (c.fetch) db.insert("Registry", {{"Section", "MediaManager"}, {"Name", "fetchConfigForLibServer"},
                                        {"Value", "0"}});
    if (c.code >= 0) {
      ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::LibraryHardware, "getLibraryConfigParams", "lsrv",
                                             c.code, c.output),
                0);
    }
    mm::log::Capture capture;
    bool result = false;
    const auto e = properties(1, 1, &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(first(e, 9588), idText(4, "lsrv"));
    std::vector<std::string> options;
    for (uint32_t type : {8190u, 8187u, 8188u, 8189u, 9158u, 9159u})
      for (const auto& v : all(e, type)) options.push_back(v);
    EXPECT_EQ(options, c.options);
    EXPECT_EQ(db.count("PlatformRequests", "family = 'LibraryHardware' AND target = 'lsrv'", {},
                       mm::db::DbFile::Platform),
              c.calls);
    EXPECT_EQ(capture.count(mm::log::Level::Debug, "Could not get library[1] configparams on LibraryServer[12, lsrv]"),
              c.code < 0 && c.fetch ? 1 : 0);
    EXPECT_EQ(first(e, 2052), words({1}));
  }
}

TEST_F(LibraryProperties, ALibraryServerThatIsNotFoundFailsTheRow) {
  db.exec("UPDATE MMLibrary SET LibrarySubType = 3 WHERE LibraryId = 1");
  mm::log::Capture capture;
  bool result = true;
  const auto e = properties(1, 1, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(types(e), (std::vector<uint32_t>{8082, 8314, 9129, 8192, 8049, 9126, 8183}));
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Failed to get LS libraryHostInfo for lib[1] due to error[2286"), 1);
}

// The copy pair record and the barcode pattern element, byte for byte.
TEST_F(LibraryProperties, FixedRecordsByteForByte) {
  addDrivePool(1, 1, 1);
  db.insert("archGroup", {{"id", 6}, {"name", std::string("Gold")}});
  db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 6}, {"name", std::string(300, 'c')}});
  db.insert("MMDataPath", {{"CopyId", 7}, {"DrivePoolId", 1}, {"HostClientId", 1}, {"DataPathId", 1}});
  db.insert("MMBarCodePatterns", {{"PatternId", 9}});
  db.insert("MMBarCodePatternConditions", {{"PatternId", 9}, {"patternType", 64}, {"Pattern", std::string(300, 'L')}});
  db.insert("MMSpareGroupToPatterns", {{"spareGroupId", 50}, {"PatternId", 9}});
  const auto e = properties(1, 1);

  std::string pair(776, '\0');
  const int ids[2] = {6, 7};
  std::memcpy(pair.data(), ids, 8);
  std::memcpy(pair.data() + 8, "Gold", 4);
  pair.replace(264, 256, std::string(256, 'c'));  // a full slot has no NUL
  std::memcpy(pair.data() + 520, "ma1", 3);
  EXPECT_EQ(all(e, 9745), std::vector<std::string>{pair});

  std::string pattern(2836, '\0');
  const int patternId = 9;
  std::memcpy(pattern.data(), &patternId, 4);
  pattern.replace(2580, 255, std::string(255, 'L'));  // the label as its column holds it
  EXPECT_EQ(first(e, 8486), pattern);
}

TEST_F(LibraryProperties, DescriptionPieces) {
  struct Case {
    size_t length;
    std::vector<size_t> pieces;
  };
  const Case cases[] = {{0, {0}}, {4102, {4102}}, {4103, {4103}}, {4104, {4103, 1}}, {8207, {4103, 4103, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    db.exec("UPDATE MMLibrary SET Descript = ?1 WHERE LibraryId = 1", {std::string(c.length, 'd')});
    std::vector<size_t> pieces;
    for (const auto& piece : all(properties(1, 1), 8154)) pieces.push_back(piece.size());
    EXPECT_EQ(pieces, c.pieces);
  }
}

// A disk library's storage kind: its first mount path of a kind that gives
// one, 0 when none does, its private data when it has no mount path.
TEST_F(LibraryProperties, StorageKindOfADiskLibrary) {
  struct Case {
    const char* what;
    std::vector<int> mountPathTypes;
    const char* privateData;
    int kind;
  };
  const Case cases[] = {
      {"all of type 3", {3, 3}, "", 0},
      {"type 3 then 7 then 2", {3, 7, 2}, "", 7},
      {"none, private data", {}, "LibraryType=4;CloudVendor=2", 4},
      {"none, no private data", {}, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM MMMountPath");
    db.exec("DELETE FROM MMMediaSide");
    db.exec("UPDATE MMLibrary SET PrivateData = ?1 WHERE LibraryId = 3", {std::string(c.privateData)});
    int id = 1;
    for (int type : c.mountPathTypes) addMountPath(id++, 3, type, 0);
    EXPECT_EQ(first(properties(3, 3), 8443), words({c.kind}));
  }
}

// One block per disk row, the host elements only when the host changes;
// the low water mark followed by 8072 when it is a percentage.
TEST_F(LibraryProperties, DiskRowsAndHostBlocks) {
  addDrivePool(1, 3, 1);
  struct Case {
    const char* what;
    bool percent;
    std::vector<std::string> hosts;
  };
  const Case cases[] = {
      {"one host", false, {idText(1, "ma1")}},
      {"one host, percentages", true, {idText(1, "ma1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM MMConfigs");
    if (c.percent) db.insert("MMConfigs", {{"name", "MMS2_CONFIG_USE_LOWWATERMARK_AS_PERCENTAGE"}, {"value", 1}});
    const auto e = properties(3, 3);
    EXPECT_EQ(all(e, 8070), c.hosts);
    EXPECT_EQ(all(e, 8072).size(), c.percent ? 1u : 0u);
    EXPECT_EQ(first(e, 9797), idText(1, "Media agent 1"));
    EXPECT_EQ(first(e, 8235), idText(1, "master 1"));
    EXPECT_EQ(first(e, 8061), idText(1, "pool 1"));
  }
}

// Rows of the same host send the host elements once; of two hosts twice;
// a first row of host 0 sends none.
TEST_F(LibraryProperties, HostElementsOnlyWhenTheHostChanges) {
  struct Case {
    std::vector<int> hosts;
    size_t blocks;
  };
  const Case cases[] = {{{1, 1}, 1}, {{1, 2}, 2}, {{1, 2, 1}, 3}, {{0, 1}, 1}};
  for (const Case& c : cases) {
    std::string rows;
    for (int host : c.hosts) {
      if (!rows.empty()) rows += " UNION ALL ";
      rows += "SELECT '', '', 1, 1, " + std::to_string(host) +
              ", 'h', 0, 0, 0, 0, 0, 0, '', 0, '', '', 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0, '', ''";
    }
    ScopedBody disk("MMGetMagLibInfo", rows + ";");
    const auto e = properties(3, 3);
    EXPECT_EQ(all(e, 2223).size(), c.hosts.size());
    EXPECT_EQ(all(e, 8070).size(), c.blocks);
    EXPECT_EQ(all(e, 9788).size(), c.blocks);
  }
}

// Readiness of an enabled disk library of positive soft state.
TEST_F(LibraryProperties, ReadinessOfADiskLibrary) {
  std::string reasonThree;
  int messageId = 0;
  MMS2BaseError::GetMountPathOfflineString(static_cast<MountPathOfflineReason>(3), reasonThree, messageId, 0);
  ASSERT_NE(reasonThree, "");
  struct Case {
    const char* what;
    int type;        // of its one mount path; 0: none
    bool offline;    // the mount path offline with reason 3 and attribute bit 0x40
    bool brokenDetails;
    std::vector<std::string> status;  // 2223, 8216
  };
  const Case cases[] = {
      {"no details", 0, false, false, {idText(1, "Ready"), "Library status default."}},
      {"details cannot be read", 2, false, true, {idText(1, "Ready"), "Library status default."}},
      {"a ready mount path", 2, false, false, {idText(1, "Ready"), "Library status default."}},
      {"marked offline", 2, true, false, {idText(1, "Offline"), reasonThree}},
      {"not ready, not marked", 4, false, false, {idText(1, "Offline"), "All mount paths offline"}},
      {"only a type that is not looked at", 3, true, false, {idText(1, "Offline"), "All mount paths offline"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* table : {"MMMountPath", "MMMediaSide", "MMDevice", "MMMountPathToStorageDevice",
                              "MMDeviceController"})
      db.exec(std::string("DELETE FROM ") + table);
    if (c.type != 0) {
      addMountPath(1, 3, c.type, c.offline || c.type == 4 ? 0 : 1, 100, 50);
      if (c.offline) db.exec("UPDATE MMMountPath SET IsOffline = 1, OfflineReason = 3, Attribute = 64");
    }
    std::optional<ScopedBody> broken;
    if (c.brokenDetails) broken.emplace("MMGetMountPathDetails", ScopedBody::kBroken);
    const auto e = properties(3, 3);
    std::vector<std::string> status = all(e, 2223);
    for (const auto& reason : all(e, 8216)) status.push_back(reason);
    EXPECT_EQ(status, c.status);
  }
}

// A disabled disk library reads its status reason, or the default text.
TEST_F(LibraryProperties, ADisabledDiskLibraryGivesItsStatusReason) {
  db.exec("UPDATE MMLibrary SET LibraryEnabled = 0 WHERE LibraryId = 3");
  const auto e = properties(3, 3);
  EXPECT_EQ(first(e, 2223), idText(0, "Offline"));
  EXPECT_EQ(first(e, 8216), "Library status default.");
}

}  // namespace
