// The small database of the media manager parameter tests and the helpers
// that build their requests and read what they left:
//   users 1 (may manage the storage configuration) and 2 (no right);
//   media type 4 "LTO7" (soft 10, hard 2, reuse 300, 30 months, sessions 9);
//   drive type 6 "LTO7 drive" (soft 1/2, hard 3/4, 540/6000 minutes, 90);
//   library type 3 "SCSI" (11, 12, 13, 14);
//   barcode patterns 3 (begins with "CLN") and 7 (range A00000 to A09999);
//   SAN switch 1 "fabricA" ("admin", empty second text, a sealed password);
//   parameters: MMS2_CONFIG_MAX_THREAD_COUNT 20 (shown, with text ids),
//   MMS2_CONFIG_SNAP_MULTI_TENANT_SITE 1 (shown, type 1, 5..9, no text ids,
//   no fallback name), Z_FALLBACK_PARAM 4 (shown, fallback name "Fallback
//   shown"), MMS2_CONFIG_HIDDEN 0 and MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA
//   0 (not shown).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test {

constexpr int kAdmin = 1;
constexpr int kNoRights = 2;
constexpr int kMediaType = 4;
constexpr int kDriveType = 6;
constexpr int kLibraryType = 3;
constexpr int kSwitch = 1;

inline void addParameterRows(TestDb& db) {
  auto parameter = [&](const char* name, int value, int shown, int type, int min, int max, int subsystem,
                       const char* fallback) {
    db.insert("MMConfigs", {{"name", std::string(name)},
                            {"value", value},
                            {"bExposeInGUI", shown},
                            {"nType", type},
                            {"nMin", min},
                            {"nMax", max},
                            {"nConfigSubSystemId", subsystem},
                            {"fallBackValueName", std::string(fallback)}});
  };
  parameter("MMS2_CONFIG_MAX_THREAD_COUNT", 20, 1, 0, 1, 100, 3, "");
  parameter("MMS2_CONFIG_SNAP_MULTI_TENANT_SITE", 1, 1, 1, 5, 9, 4, "");
  parameter("Z_FALLBACK_PARAM", 4, 1, 0, 0, 10, 5, "Fallback shown");
  parameter("MMS2_CONFIG_HIDDEN", 0, 0, 0, 0, 1, 6, "");
  parameter("MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA", 0, 0, 1, 0, 1, 7, "");
}

inline void addParameterFixture(TestDb& db) {
  using namespace mm::security;
  db.insert("SecUsers", {{"UserId", kAdmin}, {"UserName", std::string("admin")}});
  db.insert("SecUsers", {{"UserId", kNoRights}, {"UserName", std::string("viewer")}});
  db.insert("SecCapabilities", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kAdmin},
                                {"DomainId", int64_t{kLocalDomionId}},
                                {"Capability", kCapabilityManageStorage}});
  db.insert("MMMediaType", {{"MediaTypeId", kMediaType}, {"MediaTypeName", std::string("LTO7")},
                            {"NumberOfSoftErrorsThreshold", 10}, {"NumberOfHardErrorsThreshold", 2},
                            {"NumberOfReUsesThreshold", 300}, {"MonthsInUseThreshold", 30},
                            {"ShortLengthDurabilityThreshold", 9}});
  db.insert("MMDriveType", {{"DriveTypeId", kDriveType}, {"DriveTypeName", std::string("LTO7 drive")},
                            {"SoftErrsSinceCleanThreshold", 1}, {"SoftErrsLifeTimeThreshold", 2},
                            {"HardErrsSinceCleanThreshold", 3}, {"HardErrsLifeTimeThreshold", 4},
                            {"MtsUsedSinceCleanThreshold", 540}, {"MtsUsedLifeTimeThreshold", 6000},
                            {"CleaningDurationSec", 90}});
  db.insert("MMLibraryType", {{"LibraryTypeId", kLibraryType}, {"LibraryTypeName", std::string("SCSI")},
                              {"SoftErrsSinceFixThreshold", 11}, {"SoftErrsLifeTimeThreshold", 12},
                              {"HardErrsSinceFixThreshold", 13}, {"HardErrsLifeTimeThreshold", 14}});
  db.insert("MMBarCodePatterns", {{"PatternId", 3}, {"PatternName", std::string("cleaning")}, {"Flag", 1}});
  db.insert("MMBarCodePatternConditions", {{"PatternId", 3}, {"patternType", 1}, {"Pattern", std::string("CLN")}});
  db.insert("MMBarCodePatterns", {{"PatternId", 7}, {"PatternName", std::string("ranged")},
                                  {"Description", std::string("LTO range")}});
  db.insert("MMBarCodePatternConditions", {{"PatternId", 7},
                                           {"patternType", 16},
                                           {"Pattern", std::string("A00000")},
                                           {"SecondPattern", std::string("A09999")}});
  db.insert("MMSanSwitch", {{"SwitchId", kSwitch},
                            {"SwitchName", std::string("fabricA")},
                            {"FirstText", std::string("admin")},
                            {"Password", std::string("stored-sealed")}});
  addParameterRows(db);
}

}  // namespace mm::test
