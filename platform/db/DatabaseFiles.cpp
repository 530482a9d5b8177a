// Telling our database files (of which schema version) from empty, newer and
// foreign ones (see the header).
#include "platform/db/DatabaseFiles.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/db/Database.h"
#include "platform/db/SchemaVersion.h"

namespace mm::db {
namespace {

// Closes the handle on every path out.
struct Handle {
  sqlite3* db = nullptr;
  ~Handle() { sqlite3_close_v2(db); }
};

// A read-only connection cannot remove the -wal and -shm files that it
// created beside a database in WAL mode; a read-write connection that reads
// and is the last one to close removes them.  Only for files of ours: a
// foreign file is never opened for writing.  When this fails the files stay,
// empty, and the next connection uses them as it would have.
void removeWalFilesOfOurs(const std::string& path) {
  Handle h;
  if (sqlite3_open_v2(path.c_str(), &h.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
  sqlite3_exec(h.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

FileState foreignBecause(const std::string& reason, std::string* why) {
  if (why) *why = reason;
  return FileState::Foreign;
}

// databaseFileState once the file is known to be a non-empty regular file.
FileState inspect(const std::string& path, DbFile file, std::string* why) {
  auto foreign = [why](const std::string& reason) { return foreignBecause(reason, why); };
  Handle h;
  // Read-only, and no URI or mode string: the path is taken as a file name.
  if (sqlite3_open_v2(path.c_str(), &h.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return foreign("cannot be opened as a database");
  const FileSchema found = readFileSchema(h.db, file);
  switch (found.kind) {
    case FileSchema::Kind::Empty: return FileState::Empty;
    case FileSchema::Kind::Ours:
      return found.stamped && found.version == kSchemaVersion ? FileState::Ours : FileState::Older;
    case FileSchema::Kind::Newer:
      if (why) *why = found.why;
      return FileState::Newer;
    case FileSchema::Kind::Foreign: break;
  }
  return foreign(found.why);
}

}  // namespace

bool tableNamesOf(sqlite3* db, std::vector<std::string>* names, std::string* error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &stmt,
                              nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(stmt, 0);
      names->emplace_back(name ? reinterpret_cast<const char*>(name) : "");
    }
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_DONE) return true;
  if (error != nullptr) *error = sqlite3_errmsg(db);
  return false;
}

std::vector<std::string> schemaTableNames(DbFile file, std::string* error) {
  Handle h;
  if (sqlite3_open_v2(":memory:", &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
    if (error) *error = "cannot open a database in memory";
    return {};
  }
  for (const auto& [name, sql] : schemaScripts(file)) {
    char* message = nullptr;
    if (sqlite3_exec(h.db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      if (error) *error = name + ": " + (message ? message : "failed");
      sqlite3_free(message);
      return {};
    }
  }
  std::vector<std::string> names;
  if (!tableNamesOf(h.db, &names, error)) return {};
  return names;
}

FileState databaseFileState(const std::string& path, DbFile file, std::string* why) {
  auto foreign = [why](const std::string& reason) { return foreignBecause(reason, why); };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileState::Missing : foreign("cannot be read");
  if (!S_ISREG(st.st_mode)) return foreign("is not a regular file");
  if (st.st_size == 0) return FileState::Empty;
  const FileState state = inspect(path, file, why);
  if (state == FileState::Ours || state == FileState::Older) removeWalFilesOfOurs(path);
  return state;
}

}  // namespace mm::db
