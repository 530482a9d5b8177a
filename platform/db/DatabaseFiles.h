// What a file on disk is, before the host creates a database there: missing,
// empty, one of our database files (of today's schema version or an earlier
// one, which opening brings forward: SchemaVersion.h), one of a newer
// version, or something else that must not be overwritten.
//
// Nothing here writes into a file: it is opened to be read (openToInspect)
// and closed again.
//
// Thread-safety: the functions may be called from any thread.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"

namespace mm::db {

enum class FileState {
  Missing,   // no file at the path
  Empty,     // a file of 0 bytes, or an SQLite database without tables
  Ours,      // an SQLite database of ours at today's schema version
  Older,     // a database of ours of an earlier version (or none stored): opening brings it forward
  Newer,     // a database of a schema version newer than this build knows: left as it is
  ReadOnly,  // a file the process may not write (read-only to its user): left as it is, unread
  Foreign,   // anything else: not SQLite, unreadable, not a regular file, or other tables
};

// Why a file the process may not write is left as it is (after its path).
inline constexpr const char* kCannotBeWritten = "cannot be written by this process";

// The names of the tables of the open database DB, sorted; false with the
// reason in *error (when given).
bool tableNamesOf(sqlite3* db, std::vector<std::string>* names, std::string* error);

// The names of the tables that installSchema creates in FILE, sorted: read
// from the text of its scripts (their CREATE TABLE statements), so that an
// open that compares a file with them stays cheap.
std::vector<std::string> schemaTableNames(DbFile file);

// Opens PATH, a file that exists, into *DB to read what it holds without
// writing into it: read-write when no rollback journal or write-ahead log
// stands beside it, so that the -wal and -shm files its reads create (a
// file in WAL mode) are removed again when it closes as the file's last
// connection (SQLite removes them only for a connection that may write);
// read-only when one stands there: it is not ours to remove, and a
// read-write connection would roll it back or copy it into the file.  A
// file the process may not write is not opened (SQLITE_READONLY, *DB
// null): its reads would create log files beside it that no connection of
// the process could remove, made read-only to the process like the file,
// which would keep it from being written once it may be.  No URI and no
// create: PATH is the name of a file.  Returns the SQLite code; the caller
// closes *DB.
int openToInspect(const std::string& path, sqlite3** db);

// The state of PATH as a file of kind FILE.  For Newer, ReadOnly and
// Foreign, *why (when given) says what makes it so ("is a database without
// our table X", "cannot be written by this process").
FileState databaseFileState(const std::string& path, DbFile file, std::string* why = nullptr);

}  // namespace mm::db
