// Opening, closing and creating the process database; host settings.
#include "platform/db/Database.h"

#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>

#include "platform/db/DatabaseFiles.h"
#include "platform/db/EmbeddedSql.h"
#include "platform/db/Engine.h"
#include "platform/db/HostSettingCache.h"
#include "platform/db/PendingRecords.h"
#include "platform/db/ReadAsItIs.h"
#include "platform/db/SchemaVersion.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

struct GeneratedTables {
  std::mutex mutex;
  std::map<std::string, std::string> ddl;  // by table name: installed in name order
};

GeneratedTables& generatedTables() {
  static GeneratedTables tables;
  return tables;
}

int report(const char* tag, int code, const std::string& text, std::string* error) {
  mm::log::write(mm::log::Level::Error, tag, text);
  if (error) *error = text;
  return code;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Creates FILE when missing and runs SCRIPTS in one transaction, which
// stores today's schema version.
int installFile(const std::string& file, const std::vector<std::pair<std::string, std::string>>& scripts,
                std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = "cannot create " + file + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return report("mm::db::installSchema", detail::mapCode(rc), text, error);
  }
  auto exec = [&](const std::string& sql, const std::string& what) -> int {
    char* message = nullptr;
    int r = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (r == SQLITE_OK) return kOk;
    std::string text = file + ": " + what + ": " + (message ? message : sqlite3_errstr(r));
    sqlite3_free(message);
    return report("mm::db::installSchema", detail::mapCode(r), text, error);
  };
  int code = exec("PRAGMA journal_mode=WAL", "journal mode");
  if (code == kOk) code = exec("BEGIN IMMEDIATE", "begin");
  for (size_t i = 0; code == kOk && i < scripts.size(); ++i) code = exec(scripts[i].second, scripts[i].first);
  if (code == kOk) code = exec("PRAGMA user_version = " + std::to_string(kSchemaVersion), "schema version");
  if (code == kOk) {
    code = exec("COMMIT", "commit");
  } else {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
  return code;
}

// Reads host setting NAME from the platform file FILE through a connection of
// its own; false when it is not set or cannot be read.  When KEPT is given
// and the connection is a writable one the schema check would have opened,
// it goes to *KEPT (for the check to go on with) instead of being closed.
// A file the process may not write is read as it is only for a process
// that only reads (USE): an open that means to write refuses it unread.
bool readSetting(const std::string& file, const char* name, std::string& value, RequestAccess use,
                 sqlite3** kept = nullptr) {
  sqlite3* db = nullptr;
  bool found = false;
  // Read before the file is known to be ours: opened as the schema check
  // opens it, so that nothing stays beside it.
  int rc = openToInspect(file, &db);
  const bool inspecting = rc == SQLITE_OK;
  if (rc == SQLITE_READONLY && db == nullptr && use == RequestAccess::Reads) rc = openAsItIs(file, &db);
  // Another process's connection that closes the file's last one holds it
  // for a moment: the read waits for it as every connection does.
  if (rc == SQLITE_OK) detail::waitWhenBusy(db, kDefaultBusyTimeoutMs);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM HostSettings WHERE name = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        found = true;
      }
    }
    sqlite3_finalize(st);
  }
  if (kept != nullptr && inspecting && sqlite3_db_readonly(db, "main") == 0) {
    *kept = db;
    return found;
  }
  sqlite3_close_v2(db);
  return found;
}

void appendList(std::vector<std::pair<std::string, std::string>>& out, detail::EmbeddedSqlList list) {
  for (size_t i = 0; i < list.count; ++i) out.emplace_back(list.items[i].name, list.items[i].text);
}

// openDatabase once the ways of reading files as they are were forgotten.
int openFiles(const std::string& path, std::string* error, RequestAccess use) {
  for (const std::string& file : {path, path + ".platform"}) {
    if (!fileExists(file)) return report("mm::db::openDatabase", kErrNotOpen, "no database file " + file, error);
  }
  // The busy time-out is read before the database becomes the process
  // database, which then changes once.
  int busyMs = kDefaultBusyTimeoutMs;
  std::string text;
  // The connection the setting is read on goes on to the schema check.
  sqlite3* platformInspected = nullptr;
  if (readSetting(path + ".platform", "DbBusyTimeoutMs", text, use, &platformInspected)) {
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < 0 || value > 600000) {
      mm::log::write(mm::log::Level::Error, "mm::db::openDatabase", "host setting DbBusyTimeoutMs is not a time-out: " + text);
    } else {
      busyMs = static_cast<int>(value);
    }
  }
  // A process that only reads takes a database it may not write as it is:
  // nothing is written, the records left pending in the main file included
  // (they move when a process that may write opens it).
  const std::string mainUnwritable = unwritableWhy(path);
  const std::string platformUnwritable = unwritableWhy(path + ".platform");
  if (use == RequestAccess::Reads && !(mainUnwritable.empty() && platformUnwritable.empty())) {
    sqlite3_close_v2(platformInspected);
    if (const int code = checkSchemaToRead(path, busyMs, error); code != kOk) return code;
    detail::setProcessDatabase(path, busyMs, mainUnwritable, platformUnwritable);
    return kOk;
  }
  // A database of ours of an earlier schema is brought forward before it is
  // used; one of a newer schema, or not ours, is not opened.
  // The connections the check read both files on serve this thread: each
  // new connection reads the whole schema again.
  SchemaConnections checked;
  if (const int code = bringSchemaForward(path, busyMs, error, &checked, platformInspected); code != kOk) return code;
  detail::setProcessDatabase(path, busyMs);
  detail::adoptThreadConnections(checked.main, checked.platform);
  // Records committed with their change but not moved to the platform file
  // (a move that failed, a process that ended half-way) move now.
  detail::moveStrandedRecords();
  return kOk;
}

}  // namespace

void registerGeneratedTable(const std::string& name, const std::string& ddl) {
  GeneratedTables& t = generatedTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.ddl[name] = ddl;
}

std::vector<std::pair<std::string, std::string>> schemaScripts(DbFile file) {
  std::vector<std::pair<std::string, std::string>> scripts;
  if (file == DbFile::Main) {
    {
      GeneratedTables& t = generatedTables();
      std::lock_guard<std::mutex> lock(t.mutex);
      for (const auto& [name, ddl] : t.ddl) scripts.emplace_back(name, ddl);
    }
    appendList(scripts, detail::schemaMainSql());
  } else {
    appendList(scripts, detail::schemaPlatformSql());
  }
  return scripts;
}

int installSchema(const std::string& path, std::string* error) {
  int code = installFile(path, schemaScripts(DbFile::Main), error);
  if (code == kOk) code = installFile(path + ".platform", schemaScripts(DbFile::Platform), error);
  return code;
}

int openDatabase(const std::string& path, std::string* error, RequestAccess use) {
  // Each open decides again how the files it may not write are read.
  forgetFilesReadAsItIs();
  const int code = openFiles(path, error, use);
  if (code != kOk) forgetFilesReadAsItIs();
  return code;
}

void closeDatabase() {
  detail::clearProcessDatabase();
  forgetFilesReadAsItIs();
}

void closeThreadConnections() {
  if (detail::ThreadState* ts = detail::threadStateIfAlive()) ts->closeAll(kErrReopened);
}

bool databaseIsOpen() {
  std::string path;
  return detail::processDatabase(path);
}

std::string databasePath() {
  std::string path;
  detail::processDatabase(path);
  return path;
}

std::string readAsItIsWhy(DbFile file) {
  std::string why;
  return detail::processDatabaseUnwritable(file, why) ? why : std::string();
}

std::string hostSetting(const std::string& name, const std::string& fallback) {
  std::string value;
  return detail::cachedHostSetting(name, value) ? value : fallback;
}

long long hostSettingInt(const std::string& name, long long fallback) {
  std::string text = hostSetting(name, "");
  if (text.empty()) return fallback;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0') {
    mm::log::write(mm::log::Level::Error, "mm::db::hostSettingInt", "host setting " + name + " is not a number");
    return fallback;
  }
  return value;
}

int setHostSetting(const std::string& name, const std::string& value) {
  SqlResult r = execSql(DbFile::Platform,
                        "INSERT INTO HostSettings (name, value) VALUES (?1, ?2) "
                        "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
                        {name, value});
  detail::forgetHostSettings();
  return r.code == kNoData ? kErrNoRowChanged : r.code;
}

}  // namespace mm::db
