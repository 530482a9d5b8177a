// The schema version of the database files (platform/db/SchemaVersion.h):
//   - a fresh database stores today's version;
//   - a database of ours that a build before versions made (before the
//     tables of pending records, or after them) is brought forward by the
//     open: today's tables column for column, its rows kept, and a change
//     committed with its audit record, which reaches AuditTrail; opening it
//     again applies nothing and takes no write lock;
//   - a process that waited for the write lock while another brought the
//     database forward applies nothing;
//   - today's version is the version of the last step, and the tables the
//     schema's scripts name are those a fresh database holds;
//   - a file of a newer version, or one that is not ours (another program's
//     that stores today's version, or ours without a table of its version,
//     today's too), is refused by the open with the reason, and neither file
//     is written, nothing made beside them;
//   - a file the process may not write (or its folder) is refused by the
//     open unread, and by init's look at it, and read as it is by the open
//     of a process that only reads, nothing made beside it;
//   - a table that lost a column is not ours, as a missing table is not.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/DbResult.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/LayerCounts.h"
#include "platform/db/SchemaVersion.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/EarlierSchema.h"
#include "support/TestDb.h"
#include "support/UnwritableFiles.h"

using namespace mm::db;

namespace {

constexpr const char* kBrought = "brought from schema version";

// A connection of its own to FILE that holds the file's write lock (BEGIN
// IMMEDIATE) until it ends or commits, as another process would.
class OtherConnection {
 public:
  explicit OtherConnection(const std::string& file) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    run("BEGIN IMMEDIATE");
  }
  ~OtherConnection() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
  void run(const std::string& sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
  }

 private:
  sqlite3* db_ = nullptr;
};

// Every table, index and trigger of FILE: its kind, name and SQL with the
// comments left out and the blanks made one, sorted.
std::vector<std::string> schemaShape(const std::string& file) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY type, name", -1, &st, nullptr),
            SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    std::string text = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + ":";
    std::istringstream lines(sql ? sql : "");
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line.substr(0, line.find("--")));
      for (std::string word; words >> word;) text += " " + word;
    }
    out.push_back(text);
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return out;
}

std::string fileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of the folder of the database PATH, with its bytes.
std::map<std::string, std::string> folderOf(const std::string& path) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    files[entry.path().filename().string()] = fileBytes(entry.path().string());
  return files;
}

// A change of a row with its audit record, committed together as a request
// commits them: 0 or the first failing code.
int changeWithAuditRecord() {
  DBtran tran;
  int code = tran.startTran();
  if (code == kOk) code = execSql(DbFile::Main, "UPDATE SecUsers SET UserName = 'renamed' WHERE UserId = 2").code;
  if (code == kOk &&
      writeRecord({"test::audit", "audit record",
                   "INSERT INTO AuditTrail (auditTime, userId, operationId, entityType, entityId, paramCount, params) "
                   "VALUES (1, 2, 7, 3, 2, 0, '[]')",
                   {}}) != RecordFate::Held)
    code = kErrStatement;
  if (code == kOk) code = tran.commitTran();
  return code;
}

// FNV-1a over the shapes of both files of a fresh database.  The table that
// body_test.cpp adds to this binary's schema is left out, so that a run of
// the whole binary finds the schema the library installs.
uint64_t fingerprint(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  for (const std::string& file : {path, path + ".platform"}) {
    for (const std::string& line : schemaShape(file)) {
      if (line.rfind("table GeneratedProbe:", 0) == 0) continue;
      for (const char c : line + "\n") hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
  }
  return hash;
}

// The fingerprint of today's schema, the one kSchemaVersion names.  A change
// of the schema that comes without a step would leave every database of
// ours made before it without what it brings.
constexpr uint64_t kTodaysFingerprint = 0x75f3e3feb11f6c76;

TEST(SchemaVersion, TodaysSchemaIsTheOneItsVersionNames) {
  mm::test::TestDb db;
  const uint64_t found = fingerprint(db.path());
  EXPECT_EQ(found, kTodaysFingerprint)
      << "the schema changed: add the step that brings a database of version " << kSchemaVersion
      << " to it (platform/db/SchemaSteps.cpp), raise kSchemaVersion, and set kTodaysFingerprint to 0x" << std::hex
      << found;
}

// A database stamped with a version that no step brings would skip the
// step that later takes that version: today's version is the last step's.
TEST(SchemaVersion, TodaysVersionIsTheVersionOfTheLastStep) {
  ASSERT_FALSE(schemaSteps().empty());
  int last = 0;
  for (const SchemaStep& step : schemaSteps()) {
    EXPECT_GE(step.version, last) << "the steps stand in the order of their versions";
    last = step.version;
  }
  EXPECT_EQ(kSchemaVersion, last);
}

// The open compares a file's tables and their columns, views, indexes and
// triggers with those the schema's scripts give, read from their text: they
// are the ones a fresh database holds.
TEST(SchemaVersion, TheObjectsTheScriptsNameAreThoseAFreshDatabaseHolds) {
  mm::test::TestDb db;
  closeDatabase();
  for (const DbFile file : {DbFile::Main, DbFile::Platform}) {
    const std::string path = file == DbFile::Main ? db.path() : db.path() + ".platform";
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    TableColumns present;
    SchemaObjects others;
    std::string error;
    EXPECT_TRUE(tableColumnsOf(conn, &present, &error, &others)) << error;
    sqlite3_close_v2(conn);
    std::erase_if(present, [](const auto& table) { return table.first.rfind("sqlite_", 0) == 0; });
    const std::shared_ptr<const SchemaContents> scripts = schemaContents(file);
    EXPECT_EQ(scripts->tables, present) << path;
    EXPECT_EQ(scripts->others, others) << path;
  }
  // Both kinds the schema holds are compared.
  EXPECT_EQ(schemaContents(DbFile::Main)->others.at("HMLocationNames"), "view");
  EXPECT_EQ(schemaContents(DbFile::Platform)->others.at("AuditTrail_operation"), "index");
}

TEST(SchemaVersion, AFreshDatabaseStoresTodaysVersion) {
  mm::test::TestDb db;
  EXPECT_EQ(mm::test::storedSchemaVersion(db.path()), kSchemaVersion);
  EXPECT_EQ(mm::test::storedSchemaVersion(db.path() + ".platform"), kSchemaVersion);
  // Opened again, with both write locks held elsewhere and no time to wait:
  // nothing to bring forward, no lock taken.
  closeDatabase();
  OtherConnection main(db.path()), platform(db.path() + ".platform");
  std::string error;
  EXPECT_EQ(bringSchemaForward(db.path(), 0, &error), kOk) << error;
}

struct Earlier {
  const char* name;
  int version;  // the version of the tables a build before versions left
};

void PrintTo(const Earlier& e, std::ostream* os) { *os << e.name; }

class EarlierDatabase : public testing::TestWithParam<Earlier> {};

TEST_P(EarlierDatabase, OpensBroughtForwardWithItsRowsAndServesAChangeWithItsRecord) {
  mm::test::TestDb db;
  db.exec("INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
  closeDatabase();
  mm::test::makeUnversionedDatabase(db.path(), GetParam().version);

  const mm::log::Capture log;
  std::string error;
  ASSERT_EQ(openDatabase(db.path(), &error), kOk) << error;
  EXPECT_EQ(mm::test::storedSchemaVersion(db.path()), kSchemaVersion);
  EXPECT_EQ(mm::test::storedSchemaVersion(db.path() + ".platform"), kSchemaVersion);
  EXPECT_EQ(db.count("SecUsers", "UserName = 'operator'"), 1);
  ASSERT_EQ(changeWithAuditRecord(), kOk);
  EXPECT_EQ(db.committedCount("SecUsers", "UserName = 'renamed'"), 1);
  EXPECT_EQ(db.count("AuditTrail", "entityId = 2", {}, DbFile::Platform), 1);
  EXPECT_EQ(db.committedCount("PendingPlatformRecords"), 0);
  EXPECT_EQ(log.count(mm::log::Level::Error, ""), 0);
  EXPECT_EQ(log.count(mm::log::Level::Debug, kBrought), 2) << "each file brought forward once";

  // Today's tables, column for column, as a fresh database has them.
  closeDatabase();
  const std::string fresh = db.path() + ".fresh";
  ASSERT_EQ(installSchema(fresh, &error), kOk) << error;
  EXPECT_EQ(schemaShape(db.path()), schemaShape(fresh));
  EXPECT_EQ(schemaShape(db.path() + ".platform"), schemaShape(fresh + ".platform"));

  // Opened again: nothing to bring forward, no lock taken.
  {
    OtherConnection main(db.path()), platform(db.path() + ".platform");
    EXPECT_EQ(bringSchemaForward(db.path(), 0, &error), kOk) << error;
  }
  ASSERT_EQ(openDatabase(db.path(), &error), kOk) << error;
  EXPECT_EQ(log.count(mm::log::Level::Debug, kBrought), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierDatabase,
    testing::Values(Earlier{"made before the tables of pending records", 0},
                    Earlier{"made with the tables of pending records, before versions were stored", 1}),
    [](const testing::TestParamInfo<Earlier>& info) { return info.param.version == 0 ? "BeforeRecordTables"
                                                                                     : "WithRecordTables"; });

// A process that read the old version and waits for the write lock while
// another process brings the database forward reads the version again under
// the lock: it applies nothing (a step applied twice would fail).
TEST(SchemaVersion, AProcessThatWaitedWhileAnotherBroughtItForwardAppliesNothing) {
  mm::test::TestDb db;
  db.exec("INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
  closeDatabase();
  mm::test::makeUnversionedDatabase(db.path(), 0);
  OtherConnection main(db.path());
  const uint64_t waits = busyWaits();
  std::atomic<int> code{-1};
  std::string error;
  std::thread opener([&] { code = bringSchemaForward(db.path(), 60000, &error); });
  while (busyWaits() == waits) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // The other process's steps, platform file first: the opener holds its
  // lock next, once it has the main file's.
  OtherConnection platform(db.path() + ".platform");
  for (const SchemaStep& step : schemaSteps()) (step.file == DbFile::Main ? main : platform).run(step.sql);
  for (OtherConnection* c : {&platform, &main}) c->run("PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT");
  opener.join();
  EXPECT_EQ(code, kOk) << error;
  EXPECT_EQ(mm::test::storedSchemaVersion(db.path()), kSchemaVersion);
  ASSERT_EQ(openDatabase(db.path(), &error), kOk) << error;
  EXPECT_EQ(changeWithAuditRecord(), kOk);
}

struct Refused {
  const char* name;
  std::string sql;    // run on the file (REPLACED: on another program's file made in its place)
  bool platform;      // the file is the platform file
  std::string error;  // the open's error, after the file's path
  // The other file is of today's version, else of an earlier one (which
  // the open would bring forward).
  bool otherOfToday = false;
  bool replaced = false;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class RefusedDatabase : public testing::TestWithParam<Refused> {};

TEST_P(RefusedDatabase, IsNotOpenedAndNeitherFileIsWritten) {
  const Refused& c = GetParam();
  mm::test::TestDb db;
  closeDatabase();
  if (!c.otherOfToday) mm::test::makeUnversionedDatabase(db.path(), 0);
  const std::string file = c.platform ? db.path() + ".platform" : db.path();
  if (c.replaced) std::filesystem::remove(file);
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  // The views' setting function, which an ALTER TABLE that reads the
  // schema again needs, as a program that changes the file has it.
  ASSERT_EQ(sqlite3_create_function(conn, "host_setting", 1, SQLITE_UTF8, nullptr,
                                    [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); },
                                    nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(conn, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
  sqlite3_close_v2(conn);
  const std::map<std::string, std::string> before = folderOf(db.path());

  const mm::log::Capture log;
  std::string error;
  EXPECT_EQ(openDatabase(db.path(), &error), kErrSchema);
  EXPECT_EQ(error, file + " " + c.error);
  EXPECT_FALSE(databaseIsOpen());
  EXPECT_EQ(log.count(mm::log::Level::Error, c.error), 1);
  // Both files as they were, and nothing made beside them.
  EXPECT_EQ(folderOf(db.path()), before);
  EXPECT_EQ(mm::test::storedSchemaVersion(c.platform ? db.path() : db.path() + ".platform"),
            c.otherOfToday ? kSchemaVersion : 0);
}

const std::string kNewer = "is a database of schema version " + std::to_string(kSchemaVersion + 1) +
                           ", newer than this build knows (" + std::to_string(kSchemaVersion) +
                           "): it is left as it is";

// Another program's database in WAL mode that stores today's version.
const std::string kForeign = "PRAGMA journal_mode = WAL; CREATE TABLE Customers (id INTEGER PRIMARY KEY); "
                             "PRAGMA user_version = " + std::to_string(kSchemaVersion);

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDatabase,
    testing::Values(
        Refused{"a main file of a newer version", "PRAGMA user_version = " + std::to_string(kSchemaVersion + 1),
                false, kNewer},
        Refused{"a platform file of a newer version", "PRAGMA user_version = " + std::to_string(kSchemaVersion + 1),
                true, kNewer},
        Refused{"a main file without one of our tables", "DROP TABLE SecUsers", false,
                "is a database without our table SecUsers: it is left as it is"},
        Refused{"a platform file with a version that is not ours", "PRAGMA user_version = -3", true,
                "holds a schema version that is not ours (-3): it is left as it is"},
        Refused{"a main file of today's version without one of our tables", "DROP TABLE MMBarCodePatterns", false,
                "is a database without our table MMBarCodePatterns: it is left as it is", true},
        Refused{"a platform file of today's version without one of its tables", "DROP TABLE PlatformRequests", true,
                "is a database without our table PlatformRequests: it is left as it is", true},
        Refused{"a main file of today's version without one of our views", "DROP VIEW HMLocationNames", false,
                "is a database without our view HMLocationNames: it is left as it is", true},
        Refused{"a platform file of today's version without one of its indexes", "DROP INDEX AuditTrail_operation",
                true, "is a database without our index AuditTrail_operation: it is left as it is", true},
        Refused{"a main file of today's version with a table of the name of one of our views",
                "DROP VIEW HMLocationNames; CREATE TABLE HMLocationNames (LocationId INTEGER)", false,
                "is a database without our view HMLocationNames: it is left as it is", true},
        Refused{"a main file of an earlier version without one of our indexes", "DROP INDEX archFile_Job", false,
                "is a database without our index archFile_Job: it is left as it is"},
        Refused{"a main file of today's version whose table lost a column",
                "PRAGMA legacy_alter_table = ON; ALTER TABLE MMLibrary DROP COLUMN Descript", false,
                "is a database without our table MMLibrary's column Descript: it is left as it is", true},
        Refused{"a main file of an earlier version whose table lost a column",
                "PRAGMA legacy_alter_table = ON; ALTER TABLE SecUsers DROP COLUMN UserName", false,
                "is a database without our table SecUsers's column UserName: it is left as it is"},
        Refused{"another program's main file that stores today's version", kForeign, false,
                "is a database without our table APP_Application: it is left as it is", true, true},
        Refused{"another program's platform file that stores today's version", kForeign, true,
                "is a database without our table Alerts: it is left as it is", true, true}),
    [](const testing::TestParamInfo<Refused>& info) { return "Case" + std::to_string(info.index); });

// A database the process may not write (a file read-only to its user, or
// their folder) is not read by an open that means to write: its reads would
// leave log files beside it that the process could not remove and that
// would keep it from being written once it may be.  That open and init's
// look at the file refuse it, saying what cannot be written.  An open of a
// process that only reads takes it as it is (a read-only copy): its rows
// are read, a write is refused, and nothing is made beside either file.
struct Unwritable {
  const char* name;
  bool platform;                // the platform file, else the main file
  mm::test::Unwritable what;    // the file, or the folder of both
  const char* why;              // after the file's path
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }

class UnwritableDatabase : public testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableDatabase, IsRefusedUnreadToWriteAndReadAsItIsToRead) {
  const Unwritable& c = GetParam();
  mm::test::TestDb db;
  db.exec("INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
  closeDatabase();
  const std::string file = c.platform ? db.path() + ".platform" : db.path();
  const std::map<std::string, std::string> before = folderOf(db.path());
  const mm::test::ChildOutcome child = mm::test::runWhereUnwritable(
      {file},
      {},
      [&](std::string& told) {
        std::string why;
        const FileState state = databaseFileState(file, c.platform ? DbFile::Platform : DbFile::Main, &why);
        const int code = openDatabase(db.path(), &told);
        int failed = (code == kErrReadOnly && !databaseIsOpen() ? 0 : 1) |
                     (state == FileState::ReadOnly && why == c.why ? 0 : 2);
        // Opened to be read: its rows read, a write of the file refused.
        std::string readError;
        if (openDatabase(db.path(), &readError, RequestAccess::Reads) != kOk) {
          told += " | read open: " + readError;
          return failed | 4;
        }
        const SqlResult read = execSql(DbFile::Main, "SELECT UserName FROM SecUsers WHERE UserId = 2");
        if (read.code != kOk || read.rows.size() != 1 || asText(read.rows[0][0]) != "operator") failed |= 8;
        const SqlResult written =
            c.platform ? execSql(DbFile::Platform, "INSERT INTO HostSettings (name, value) VALUES ('written', '1')")
                       : execSql(DbFile::Main, "UPDATE SecUsers SET UserName = 'renamed'");
        if (written.code == kOk) failed |= 16;
        if (execSql(DbFile::Platform, "SELECT count(*) FROM PlatformRequests").code != kOk) failed |= 32;
        closeDatabase();
        return failed;
      },
      c.what);
  if (child.notMade) GTEST_SKIP() << child.told;
  EXPECT_EQ(child.status, 0) << "1: the open to write, 2: init's look, 4: the open to read, 8: its read, 16: a write "
                                "let through, 32: the platform file's read; "
                             << child.told;
  EXPECT_EQ(child.told, file + " " + c.why + ": it is left as it is");
  EXPECT_EQ(folderOf(db.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableDatabase,
    testing::Values(Unwritable{"MainFile", false, mm::test::Unwritable::Files, kCannotBeWritten},
                    Unwritable{"PlatformFile", true, mm::test::Unwritable::Files, kCannotBeWritten},
                    Unwritable{"Folder", false, mm::test::Unwritable::Folder, kFolderCannotBeWritten}),
    [](const testing::TestParamInfo<Unwritable>& info) { return info.param.name; });

}  // namespace
