// Reading what a database file holds by its schema version and its tables,
// and bringing a file of ours forward to today's version (see the header).
#include "platform/db/SchemaVersion.h"

#include <algorithm>
#include <utility>

#include "platform/db/DatabaseFiles.h"
#include "platform/db/DbResult.h"
#include "platform/db/Engine.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace {

constexpr const char* kTag = "mm::db::bringSchemaForward";

constexpr const char* kLeftAsItIs = ": it is left as it is";

// The version DB stores (0: none); false with ERROR when it cannot be read.
bool storedVersion(sqlite3* db, int& version, std::string& error) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  if (rc == SQLITE_ROW) return true;
  error = sqlite3_errmsg(db);
  return false;
}

bool holds(const std::vector<std::string>& present, const std::string& table) {
  return std::binary_search(present.begin(), present.end(), table);
}

std::string newerWhy(int version) {
  return "is a database of schema version " + std::to_string(version) + ", newer than this build knows (" +
         std::to_string(kSchemaVersion) + ")";
}

// One file being brought forward: its connection, closed (and a transaction
// left open rolled back) at the end.
struct SchemaFile {
  SchemaFile(std::string p, DbFile f) : path(std::move(p)), file(f) {}
  SchemaFile(const SchemaFile&) = delete;
  SchemaFile& operator=(const SchemaFile&) = delete;

  std::string path;
  DbFile file;
  sqlite3* db = nullptr;
  int stored = 0;     // the version it stores (0: none), read without a lock
  FileSchema found;   // what it holds, read under its write lock
  bool step = false;  // it takes steps
  ~SchemaFile() {
    if (db != nullptr && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
  }
};

FileSchema foreign(const std::string& why) {
  FileSchema s;
  s.why = why;
  return s;
}

}  // namespace

FileSchema readFileSchema(sqlite3* db, DbFile file) {
  std::string error;
  int stored = 0;
  TableColumns present;
  SchemaObjects presentOthers;
  if (!storedVersion(db, stored, error) || !tableColumnsOf(db, &present, &error, &presentOthers))
    return foreign("is not a database of ours (" + error + ")");
  FileSchema s;
  if (stored > kSchemaVersion) {
    s.kind = FileSchema::Kind::Newer;
    s.why = newerWhy(stored);
    return s;
  }
  if (stored < 0) return foreign("holds a schema version that is not ours (" + std::to_string(stored) + ")");
  if (stored == 0 && present.empty()) {
    s.kind = FileSchema::Kind::Empty;
    return s;
  }
  std::vector<std::string> names;
  for (const auto& [name, columns] : present) names.push_back(name);
  const int version = stored > 0 ? stored : versionWithoutStamp(file, names);
  // Its version's tables, each with every column it has there, and its
  // views, indexes and triggers: today's but those that later steps create.
  // A table that lost a column is not ours: every statement that names the
  // column would fail on it; nor is a file without a view the requests read
  // (they would read nothing), or without an index (its reads would scan).
  std::vector<std::string> later;
  for (const SchemaStep& step : schemaSteps()) {
    if (step.file != file || step.version <= version) continue;
    later.insert(later.end(), step.tables.begin(), step.tables.end());
  }
  const auto createdLater = [&later](const std::string& name) {
    return std::find(later.begin(), later.end(), name) != later.end();
  };
  const std::shared_ptr<const SchemaContents> expected = schemaContents(file);
  for (const auto& [name, columns] : expected->tables) {
    if (createdLater(name)) continue;
    const auto found = present.find(name);
    if (found == present.end()) return foreign("is a database without our table " + name);
    for (const std::string& column : columns) {
      if (!holds(found->second, column))
        return foreign("is a database without our table " + name + "'s column " + column);
    }
  }
  for (const auto& [name, kind] : expected->others) {
    if (createdLater(name)) continue;
    const auto found = presentOthers.find(name);
    if (found == presentOthers.end() || found->second != kind)
      return foreign("is a database without our " + kind + " " + name);
  }
  s.kind = FileSchema::Kind::Ours;
  s.version = version;
  s.stamped = stored > 0;
  return s;
}

int bringSchemaForward(const std::string& path, int busyMs, std::string* error, SchemaConnections* kept,
                       sqlite3* platformInspected) {
  auto fail = [&](int code, const std::string& text) {
    mm::log::write(mm::log::Level::Error, kTag, text);
    if (error) *error = text;
    return code;
  };
  // Main file first: the order in which every writer of both files takes
  // their write locks.  A transaction left open is rolled back at the end.
  SchemaFile files[] = {{path, DbFile::Main}, {path + ".platform", DbFile::Platform}};
  files[1].db = platformInspected;
  // Both files are ours at today's version: their writable connections
  // (no transaction open on them) go to the caller.
  auto done = [&]() {
    if (kept == nullptr) return kOk;
    for (SchemaFile& f : files) {
      if (f.db == nullptr || sqlite3_db_readonly(f.db, "main") != 0 || !sqlite3_get_autocommit(f.db)) continue;
      (f.file == DbFile::Main ? kept->main : kept->platform) = f.db;
      f.db = nullptr;
    }
    return kOk;
  };
  // F's connection, opened with RC, waits for locks up to BUSYMS.
  auto opened = [&](SchemaFile& f, int rc) -> int {
    if (rc == SQLITE_READONLY && f.db == nullptr) return fail(kErrReadOnly, f.path + " " + unwritableWhy(f.path) + kLeftAsItIs);
    if (rc != SQLITE_OK)
      return fail(detail::mapCode(rc),
                  "cannot open " + f.path + ": " + (f.db ? sqlite3_errmsg(f.db) : sqlite3_errstr(rc)));
    detail::waitWhenBusy(f.db, busyMs);
    return kOk;
  };
  auto refuseUnlessOurs = [&](const SchemaFile& f, const FileSchema& found) -> int {
    if (found.kind == FileSchema::Kind::Ours) return kOk;
    if (found.kind == FileSchema::Kind::Empty)
      return fail(kErrSchema, f.path + " is a database without tables" + kLeftAsItIs);
    return fail(kErrSchema, f.path + " " + found.why + kLeftAsItIs);
  };
  auto exec = [&](SchemaFile& f, const std::string& sql, const std::string& what) -> int {
    char* message = nullptr;
    const int rc = sqlite3_exec(f.db, sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return kOk;
    const std::string text = f.path + ": " + what + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return fail(detail::mapCode(rc), text);
  };

  // Every open reads what both files hold, by their versions and their
  // tables (one read of each file's schema table), before either is written:
  // a file that is newer, not ours, or ours but without a table of its
  // version (today's too) leaves both as they are.  Most opens find today's
  // version and take no lock: only a step needs one.
  bool current = true;
  for (SchemaFile& f : files) {
    if (const int code = opened(f, f.db != nullptr ? SQLITE_OK : openToInspect(f.path, &f.db)); code != kOk)
      return code;
    const FileSchema found = readFileSchema(f.db, f.file);
    if (const int code = refuseUnlessOurs(f, found); code != kOk) return code;
    f.stored = found.stamped ? found.version : 0;
    current = current && f.stored == kSchemaVersion;
  }
  if (current) return done();
  // The inspecting connections end (read-only ones where a log stood beside
  // a file); the steps take connections that write.
  for (SchemaFile& f : files) {
    sqlite3_close_v2(f.db);
    f.db = nullptr;
    // No URI and no create: the path is taken as the name of a file that exists.
    const int rc = sqlite3_open_v2(f.path.c_str(), &f.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (const int code = opened(f, rc); code != kOk) return code;
  }

  // The versions are read again under the write locks, held until both files
  // are brought forward: a process that opened them at the same time may
  // have done it meanwhile.
  for (SchemaFile& f : files) {
    if (f.stored == kSchemaVersion) continue;
    if (const int code = exec(f, "BEGIN IMMEDIATE", "begin"); code != kOk) return code;
    f.found = readFileSchema(f.db, f.file);
    if (const int code = refuseUnlessOurs(f, f.found); code != kOk) return code;
    f.step = !(f.found.stamped && f.found.version == kSchemaVersion);
  }
  for (SchemaFile& f : files) {
    if (!f.step) continue;
    for (const SchemaStep& step : schemaSteps()) {
      if (step.file != f.file || step.version <= f.found.version) continue;
      if (const int code = exec(f, step.sql, "the step to schema version " + std::to_string(step.version)); code != kOk)
        return code;
    }
    if (const int code = exec(f, "PRAGMA user_version = " + std::to_string(kSchemaVersion), "storing the version");
        code != kOk)
      return code;
  }
  for (SchemaFile& f : files) {
    if (!f.step) continue;
    if (const int code = exec(f, "COMMIT", "commit"); code != kOk) return code;
    mm::log::write(mm::log::Level::Debug, kTag,
                   f.path + " brought from schema version " + std::to_string(f.found.version) +
                       (f.found.stamped ? "" : " (none stored)") + " to " + std::to_string(kSchemaVersion));
  }
  return done();
}

int checkSchemaToRead(const std::string& path, int busyMs, std::string* error) {
  auto fail = [&](int code, const std::string& text) {
    mm::log::write(mm::log::Level::Error, kTag, text);
    if (error) *error = text;
    return code;
  };
  const std::string paths[] = {path, path + ".platform"};
  // Named when a file is not of today's version: the file that keeps the
  // pair from being brought forward.
  std::string unwritable;
  for (const std::string& file : paths) {
    if (const std::string why = unwritableWhy(file); !why.empty() && unwritable.empty()) unwritable = file + " " + why;
  }
  for (const DbFile kind : {DbFile::Main, DbFile::Platform}) {
    const std::string& file = paths[kind == DbFile::Main ? 0 : 1];
    // A file the process may write is inspected as every open inspects it
    // (nothing left beside it); one it may not, read as it is.
    SchemaFile f(file, kind);
    std::string why;
    int rc = openToInspect(file, &f.db);
    if (rc == SQLITE_READONLY && f.db == nullptr) rc = openAsItIs(file, &f.db, 0, &why, busyMs);
    if (rc != SQLITE_OK)
      return fail(detail::mapCode(rc), "cannot open " + file + ": " +
                                           (f.db ? sqlite3_errmsg(f.db) : !why.empty() ? why : sqlite3_errstr(rc)));
    detail::waitWhenBusy(f.db, busyMs);
    const FileSchema found = readFileSchema(f.db, kind);
    if (found.kind == FileSchema::Kind::Empty) return fail(kErrSchema, file + " is a database without tables" + kLeftAsItIs);
    if (found.kind != FileSchema::Kind::Ours) return fail(kErrSchema, file + " " + found.why + kLeftAsItIs);
    // Bringing it forward would write it.
    if (!found.stamped || found.version != kSchemaVersion)
      return fail(kErrReadOnly, (unwritable.empty() ? file + " " + kCannotBeWritten : unwritable) + kLeftAsItIs);
  }
  return kOk;
}

}  // namespace mm::db
