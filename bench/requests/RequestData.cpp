// The rows of bench_requests: written once, with plain SQL, before the first case.
#include "requests/RequestData.h"

#include <string>

#include "platform/log/LogSink.h"
#include "platform/security/SecurityRights.h"
#include "support/RawRows.h"
#include "support/StatementReplay.h"

namespace mm::bench {
namespace {

const char* const kFillCategories =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
    "INSERT INTO MMConfigCategory (nConfigSubSystemId, name, displayString) "
    "SELECT i, printf('category%d', i), printf('Category number %d', i) FROM n;";

// Types with thresholds, barcode patterns and SAN switch proxies of the
// parameters get.
const char* const kFillParameterTables =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT INTO MMMediaType (MediaTypeId, MediaTypeName, NumberOfSoftErrorsThreshold, NumberOfHardErrorsThreshold, "
    "  NumberOfReUsesThreshold, MonthsInUseThreshold, ShortLengthDurabilityThreshold) "
    "SELECT i, printf('media type %d', i), 10 + i, 2, 300, 36, 9 FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT INTO MMDriveType (DriveTypeId, DriveTypeName, SoftErrsSinceCleanThreshold, SoftErrsLifeTimeThreshold, "
    "  HardErrsSinceCleanThreshold, HardErrsLifeTimeThreshold, MtsUsedSinceCleanThreshold, "
    "  MtsUsedLifeTimeThreshold, CleaningDurationSec) "
    "SELECT i, printf('drive type %d', i), 1, 2, 3, 4, 540, 6000, 90 FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) "
    "INSERT INTO MMLibraryType (LibraryTypeId, LibraryTypeName, SoftErrsSinceFixThreshold, SoftErrsLifeTimeThreshold, "
    "  HardErrsSinceFixThreshold, HardErrsLifeTimeThreshold) "
    "SELECT i, printf('library type %d', i), 11, 12, 13, 14 FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
    "INSERT INTO MMBarCodePatterns (PatternId, PatternName, Description, Flag) "
    "SELECT i, printf('pattern %d', i), printf('barcodes of group %d', i), i % 2 FROM n;"
    "INSERT INTO MMBarCodePatternConditions (PatternId, patternType, Pattern, SecondPattern) "
    "SELECT PatternId, 16, printf('A%02d0000', PatternId), printf('A%02d9999', PatternId) FROM MMBarCodePatterns;"
    "INSERT INTO MMSanSwitch (SwitchId, SwitchName, FirstText, Password) VALUES "
    "  (1, 'fabricA', 'admin', 'sealed-a'), (2, 'fabricB', 'admin', 'sealed-b'), (3, 'fabricC', 'ops', 'sealed-c');";

// 200 configuration parameters: the first 14 named as the catalogue names
// their texts, every second one shown to users.
const char* const kFillParameters =
    "WITH names(k, name) AS (VALUES (1, 'ADMIN_THREAD_WAKE_PERIOD_SEC'), (2, 'CONNECTION_TIMEOUT_PERIOD_SEC'), "
    "  (3, 'ERROR_TRACKER_PRUN_DAYS'), (4, 'INITIAL_THREAD_COUNT'), (5, 'MAX_LOG_FILE_SIZE'), "
    "  (6, 'MAX_THREAD_COUNT'), (7, 'MIN_THREAD_COUNT'), (8, 'MOUNT_HISTORY_PRUN_DAYS'), "
    "  (9, 'NUMBER_OF_LOG_FILE_VERSION'), (10, 'THREADPOOL_WAIT_TIME_SEC'), (11, 'HAULMARK_ALERTS_INTERVAL_MIN'), "
    "  (12, 'HAULMARK_HISTORY_PRUNE_DAYS'), (13, 'INDEXCACHE_CHECK_DISKUSAGE_MINS'), (14, 'MAX_MAGNETIC_FOLDERS')), "
    "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
    "INSERT INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, fallBackValueName) "
    "SELECT 'MMS2_CONFIG_' || COALESCE((SELECT name FROM names WHERE k = i), printf('BENCH_PARAMETER_%03d', i)), "
    "  i * 3, CASE WHEN i <= 14 OR i % 2 = 0 THEN 1 ELSE 0 END, i % 2, 0, 1000, i % 24 + 1, "
    "  CASE WHEN i % 4 = 0 THEN printf('Bench parameter %d', i) ELSE '' END FROM n;";

// User kOperator administers library kLibrary.
std::string libraryFill() {
  using namespace mm::security;
  return "INSERT INTO SecUsers (UserId, UserName, Enabled) VALUES (" + std::to_string(kOperator) + ", 'operator', 1);"
         "INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES (" +
         std::to_string(kPrincipalUser) + ", " + std::to_string(kOperator) + ", " + std::to_string(kRightAdminister) +
         ", " + std::to_string(kEntityLibrary) + ", " + std::to_string(kLibrary) + ", " + std::to_string(kLocalDomionId) +
         ");"
         "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, LibraryBroken, ThresholdPercentage) "
         "  VALUES (" + std::to_string(kLibrary) + ", 'TapeLib1', 'Tape library one', 1, 0, 80);"
         "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, " + std::to_string(kLibrary) + ");"
         "INSERT INTO APP_Client (id, name) VALUES (11, 'ma1');"
         "INSERT INTO MMLibraryController (LibraryControllerId, LibraryId, ClientId, LibraryControllerName) VALUES "
         "  (3, " + std::to_string(kLibrary) + ", 11, 'lcp3'), (4, " + std::to_string(kLibrary) + ", 11, 'lcp4');"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO MMMedia (MediaId, BarCode, LibraryId) SELECT i, printf('B%05d', i), " + std::to_string(kLibrary) +
         " FROM n;";
}

void fill(BenchDb& db) {
  if (!db.error().empty()) return;
  RawConnection raw(db.path());
  for (const std::string& sql : {std::string(kFillCategories), std::string(kFillParameterTables),
                                 std::string(kFillParameters), libraryFill()}) {
    if (raw.error().empty()) raw.exec(sql);
  }
  if (!raw.error().empty()) db.setError("filling the bench database: " + raw.error());
  if (!mm::log::setOutputFile(db.path() + ".log")) db.setError("cannot open the log file " + db.path() + ".log");
}

}  // namespace

const BenchDb& requestData() {
  traceStatements();  // before the first connection to the database opens
  static BenchDb db;
  static const bool filled = (fill(db), true);
  static_cast<void>(filled);
  return db;
}

}  // namespace mm::bench
