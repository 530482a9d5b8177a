// What a file on disk is, before the host creates a database there: missing,
// empty, one of our database files, or something else that must not be
// overwritten.
//
// Nothing here writes: files are opened read-only and closed again.
//
// Thread-safety: the functions may be called from any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"

namespace mm::db {

enum class FileState {
  Missing,  // no file at the path
  Empty,    // a file of 0 bytes, or an SQLite database without tables
  Ours,     // an SQLite database holding every table that installSchema creates in it
  Foreign,  // anything else: not SQLite, unreadable, not a regular file, or other tables
};

// The names of the tables that installSchema creates in FILE, sorted.
// Empty (with the reason in *error) when the schema cannot be built.
std::vector<std::string> schemaTableNames(DbFile file, std::string* error = nullptr);

// The state of PATH as a file of kind FILE.  For Foreign, *why (when given)
// says what makes it so.
FileState databaseFileState(const std::string& path, DbFile file, std::string* why = nullptr);

}  // namespace mm::db
