// What a file on disk is, before the host creates a database there: missing,
// empty, one of our database files (of today's schema version or an earlier
// one, which opening brings forward: SchemaVersion.h), one of a newer
// version, or something else that must not be overwritten.
//
// Nothing here writes: files are opened read-only and closed again.
//
// Thread-safety: the functions may be called from any thread.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"

namespace mm::db {

enum class FileState {
  Missing,  // no file at the path
  Empty,    // a file of 0 bytes, or an SQLite database without tables
  Ours,     // an SQLite database of ours at today's schema version
  Older,    // a database of ours of an earlier version (or none stored): opening brings it forward
  Newer,    // a database of a schema version newer than this build knows: left as it is
  Foreign,  // anything else: not SQLite, unreadable, not a regular file, or other tables
};

// The names of the tables of the open database DB, sorted; false with the
// reason in *error (when given).
bool tableNamesOf(sqlite3* db, std::vector<std::string>* names, std::string* error);

// The names of the tables that installSchema creates in FILE, sorted.
// Empty (with the reason in *error) when the schema cannot be built.
std::vector<std::string> schemaTableNames(DbFile file, std::string* error = nullptr);

// The state of PATH as a file of kind FILE.  For Newer and Foreign, *why
// (when given) says what makes it so ("is a database without our table X").
FileState databaseFileState(const std::string& path, DbFile file, std::string* why = nullptr);

}  // namespace mm::db
