// The rows of bench_requests: the demo's, then the bench's own, written once
// with plain SQL before the first case.
#include "requests/RequestData.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/log/LogSink.h"
#include "support/RawRows.h"
#include "support/StatementReplay.h"

namespace mm::bench {
namespace {

// Ids 1 to 24 are the categories kFillParameters spreads its rows over with i % 24 + 1: parameter
// 23 goes to category 24 and parameter 24 to category 1. Changing the count here means changing
// that expression too. A demo category that has the same key is replaced.
const char* const kFillCategories =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
    "INSERT OR REPLACE INTO MMConfigCategory (nConfigSubSystemId, name, displayString) "
    "SELECT i, printf('category%d', i), printf('Category number %d', i) FROM n;";

// Thresholds of 20 media, 20 drive and 8 library types (the demo's types
// keep their names), barcode patterns and SAN switch proxies of the
// parameters get.
const char* const kFillParameterTables =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT OR IGNORE INTO MMMediaType (MediaTypeId, MediaTypeName) SELECT i, printf('media type %d', i) FROM n;"
    "UPDATE MMMediaType SET NumberOfSoftErrorsThreshold = 10 + MediaTypeId, NumberOfHardErrorsThreshold = 2, "
    "  NumberOfReUsesThreshold = 300, MonthsInUseThreshold = 36, ShortLengthDurabilityThreshold = 9;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT OR IGNORE INTO MMDriveType (DriveTypeId, DriveTypeName) SELECT i, printf('drive type %d', i) FROM n;"
    "UPDATE MMDriveType SET SoftErrsSinceCleanThreshold = 1, SoftErrsLifeTimeThreshold = 2, "
    "  HardErrsSinceCleanThreshold = 3, HardErrsLifeTimeThreshold = 4, MtsUsedSinceCleanThreshold = 540, "
    "  MtsUsedLifeTimeThreshold = 6000, CleaningDurationSec = 90;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) "
    "INSERT OR IGNORE INTO MMLibraryType (LibraryTypeId, LibraryTypeName) "
    "SELECT i, printf('library type %d', i) FROM n;"
    "UPDATE MMLibraryType SET SoftErrsSinceFixThreshold = 11, SoftErrsLifeTimeThreshold = 12, "
    "  HardErrsSinceFixThreshold = 13, HardErrsLifeTimeThreshold = 14;"
    "WITH RECURSIVE n(i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < 112) "
    "INSERT INTO MMBarCodePatterns (PatternId, PatternName, Description, Flag) "
    "SELECT i, printf('pattern %d', i), printf('barcodes of group %d', i), i % 2 FROM n;"
    "INSERT INTO MMBarCodePatternConditions (PatternId, patternType, Pattern, SecondPattern) "
    "SELECT PatternId, 16, printf('A%03d000', PatternId), printf('A%03d999', PatternId) FROM MMBarCodePatterns "
    "  WHERE PatternId > 100;"
    "INSERT INTO MMSanSwitch (SwitchId, SwitchName, FirstText, Password) VALUES "
    "  (11, 'fabricA', 'admin', 'sealed-a'), (12, 'fabricB', 'admin', 'sealed-b'), (13, 'fabricC', 'ops', 'sealed-c');";

// 200 configuration parameters: the first 14 named as the catalogue names
// their texts, every second one shown to users.
const char* const kFillParameters =
    "WITH names(k, name) AS (VALUES (1, 'ADMIN_THREAD_WAKE_PERIOD_SEC'), (2, 'CONNECTION_TIMEOUT_PERIOD_SEC'), "
    "  (3, 'ERROR_TRACKER_PRUN_DAYS'), (4, 'INITIAL_THREAD_COUNT'), (5, 'MAX_LOG_FILE_SIZE'), "
    "  (6, 'MAX_THREAD_COUNT'), (7, 'MIN_THREAD_COUNT'), (8, 'MOUNT_HISTORY_PRUN_DAYS'), "
    "  (9, 'NUMBER_OF_LOG_FILE_VERSION'), (10, 'THREADPOOL_WAIT_TIME_SEC'), (11, 'HAULMARK_ALERTS_INTERVAL_MIN'), "
    "  (12, 'HAULMARK_HISTORY_PRUNE_DAYS'), (13, 'INDEXCACHE_CHECK_DISKUSAGE_MINS'), (14, 'MAX_MAGNETIC_FOLDERS')), "
    "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
    "INSERT OR REPLACE INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, "
    "  fallBackValueName) "
    "SELECT 'MMS2_CONFIG_' || COALESCE((SELECT name FROM names WHERE k = i), printf('BENCH_PARAMETER_%03d', i)), "
    "  i * 3, CASE WHEN i <= 14 OR i % 2 = 0 THEN 1 ELSE 0 END, i % 2, 0, 1000, i % 24 + 1, "
    "  CASE WHEN i % 4 = 0 THEN printf('Bench parameter %d', i) ELSE '' END FROM n;";

// The media of library kLibrary (ids from 10001) and of kSmallLibrary (ids
// from 20001), in slots, in the demo's scratch group; more tape libraries,
// media agents and media movement policies.
std::string listFill() {
  // Turns the size constants into SQL text; they are ints, so joining them needs no quoting.
  const auto n = [](int v) { return std::to_string(v); };
  // Each group of rows has its own id range, counted up from a fixed base: media 1 of the large
  // library gets id 10001, UID-B00001 and barcode B00001L8, and media 1 of the small one gets
  // 20001. kListedMedia must therefore stay at 10000 or below, or the two ranges would meet. The
  // MMHost rows are selected from the clients just inserted, so the APP_Client statement has to
  // come first, and HMPolicyToRule likewise follows HMPolicy. Library 1 to kExtraLibraries start
  // at 101, clients at 1001 and policies at 6001.
  return "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryEnabled, LibraryTypeId, "
         "  DefaultMediaTypeId) VALUES (" + n(kSmallLibrary) + ", 'SmallLib', 'Small library', 1, 1, 1);"
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n(kListedMedia) + ") "
         "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation) "
         "SELECT 10000 + i, printf('UID-B%05d', i), printf('B%05dL8', i), 1, " + n(kLibrary) + ", 1, 1 FROM k;"
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n(kSmallListMedia) + ") "
         "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation) "
         "SELECT 20000 + i, printf('UID-S%05d', i), printf('S%05dL8', i), 1, " + n(kSmallLibrary) + ", 0, 1 FROM k;"
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n(kExtraLibraries) + ") "
         "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryEnabled, LibraryTypeId, LibraryVendor, "
         "  LibraryModel, SerialNumber, DefaultMediaTypeId) "
         "SELECT 100 + i, printf('BenchLib%d', i), printf('Bench library %d', i), 1, 1, 'ACME', 'TL-2000', "
         "  printf('SN-B%d', i), 1 FROM k;"
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n(kExtraMediaAgents) + ") "
         "INSERT INTO APP_Client (id, name, net_hostname, displayName, status) "
         "SELECT 1000 + i, printf('bma%d', i), printf('bma%d.example.test', i), printf('Bench media agent %d', i), 0 "
         "  FROM k;"
         "INSERT INTO MMHost (ClientId, MMHostEnabled, MMHostSoftState) "
         "SELECT id, 1, 1 FROM APP_Client WHERE id > 1000 AND id <= 1000 + " + n(kExtraMediaAgents) + ";"
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n(kExtraPolicies) + ") "
         "INSERT INTO HMPolicy (PolicyId, PolicyName, Flag, DestinationId, InTransitId, Descript, ContainerCapacity) "
         "SELECT 6000 + i, printf('Bench policy %d', i), 0, 5802, 0, printf('policy %d of the bench', i), 0 FROM k;"
         "INSERT INTO HMPolicyToRule (PolicyId, RuleId) SELECT PolicyId, 5801 FROM HMPolicy WHERE PolicyId > 6000;";
}

// Returns the whole file as one string, since a script may hold many statements. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every demo SQL file of the main file (PLATFORM false) or of the platform
// file, in name order.
std::vector<std::filesystem::path> demoFiles(bool platform) {
  std::vector<std::filesystem::path> files;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception; fill() reports that for the main file.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(MM_SOURCE_DIR "/scripts/demo", error)) {
    const std::string name = entry.path().filename().string();
    // A platform script also ends in .sql, so the longer ending of 13 characters is tested
    // separately: a.platform.sql passes both tests and goes to the platform list, a.sql only the
    // second and goes to the main one. The strict size comparison asks for at least one character
    // before the ending.
    const bool isPlatform = name.size() > 13 && name.compare(name.size() - 13, 13, ".platform.sql") == 0;
    const bool isSql = name.size() > 4 && name.compare(name.size() - 4, 4, ".sql") == 0;
    if (isSql && isPlatform == platform) files.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting is what makes the scripts load in the same order on
  // every machine. A script that needs rows of another must sort after it.
  std::sort(files.begin(), files.end());
  return files;
}

// Loads the main file first and then the platform file beside it, each through its own plain
// connection. Failures are kept in db.error() rather than thrown, and a database that already has
// an error is left untouched.
void fill(BenchDb& db) {
  if (!db.error().empty()) return;
  for (const bool platform : {false, true}) {
    RawConnection raw(platform ? db.path() + ".platform" : db.path());
    const std::vector<std::filesystem::path> files = demoFiles(platform);
    // Only the main file has to have scripts; an empty platform list is accepted.
    if (!platform && files.empty()) db.setError("no demo rows in " MM_SOURCE_DIR "/scripts/demo");
    for (const auto& file : files) {
      // Once the connection holds an error the remaining scripts are skipped, so the message names
      // the script that failed and not a later one that depended on it.
      if (raw.error().empty() && !raw.exec(readFile(file)))
        db.setError("loading " + file.string() + ": " + raw.error());
    }
    // The bench's rows go to the main file only, and after the demo's: the INSERT OR IGNORE
    // statements keep the demo's type names only if those rows are already there, and the UPDATEs
    // after them then set thresholds on both kinds of row.
    if (!platform && raw.error().empty()) {
      for (const std::string& sql : {std::string(kFillCategories), std::string(kFillParameterTables),
                                     std::string(kFillParameters), listFill()}) {
        if (raw.error().empty() && !raw.exec(sql)) db.setError("filling the bench database: " + raw.error());
      }
    }
  }
  // Goes through the program's own database layer, unlike the raw SQL above, so it comes after the
  // loop, when the rows are in place. A non-zero result is a failure.
  if (mm::db::setHostSetting("AdminUserId", std::to_string(kAdmin)) != 0) db.setError("cannot set AdminUserId");
  if (!mm::log::setOutputFile(db.path() + ".log")) db.setError("cannot open the log file " + db.path() + ".log");
}

}  // namespace

// Every case gets its database here. The first call creates and fills it, later calls return the
// same object, which lives until the program ends. A failed fill is not retried, so callers must
// look at error() before they use the rows.
const BenchDb& requestData() {
  traceStatements();  // before the first connection to the database opens
  static BenchDb db;
  // The comma expression runs fill() exactly once, as the initializer of a static, and threads
  // arriving meanwhile wait for it. It must stay below db, which it fills.
  static const bool filled = (fill(db), true);
  static_cast<void>(filled);
  return db;
}

// Gives the first column of the first row, or -1 when the statement does not prepare or returns no
// row, so a failure differs from a count of 0. Going through requestData() makes sure the rows are
// written before they are counted.
long long countOf(const std::string& sql) {
  RawConnection raw(requestData().path());
  sqlite3_stmt* st = raw.prepare(sql);
  long long count = -1;
  if (st != nullptr && sqlite3_step(st) == SQLITE_ROW) count = sqlite3_column_int64(st, 0);
  // Finalizing a null statement does nothing, so the failed prepare needs no branch of its own.
  sqlite3_finalize(st);
  return count;
}

}  // namespace mm::bench
