// What a file on disk is, before the host creates a database there: missing,
// empty, one of our database files (of today's schema version or an earlier
// one, which opening brings forward: SchemaVersion.h), one of a newer
// version, or something else that must not be overwritten; whether the
// process may write it; and how a file the process may not write is read
// as it is (a read-only copy: an archive, a snapshot, a copy handed on; or
// a live database of another account).
//
// Nothing here writes into a file: it is opened to be read (openToInspect,
// openAsItIs) and closed again.
//
// Thread-safety: the functions may be called from any thread.
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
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
  ReadOnly,  // a file the process may not write (read-only to its user, or in a folder it may not
             // write): left as it is, unread
  Foreign,   // anything else: not SQLite, unreadable, not a regular file, or other tables
};

// Why a file the process may not write is left as it is (after its path).
inline constexpr const char* kCannotBeWritten = "cannot be written by this process";
// The same for a file in a folder the process may not write: SQLite makes
// its log files beside a database, so the file cannot be written either.
inline constexpr const char* kFolderCannotBeWritten = "is in a folder that cannot be written by this process";

// Why the process may not write PATH, a file that exists (kCannotBeWritten,
// kFolderCannotBeWritten), or empty when it may.  Asks the file system
// (access), reads nothing of the file.
std::string unwritableWhy(const std::string& path);

// Tables by name, each with the names of its columns, sorted.
using TableColumns = std::map<std::string, std::vector<std::string>>;
// Views, indexes and triggers by name, each with its kind as sqlite_master
// says it ("view", "index", "trigger").
using SchemaObjects = std::map<std::string, std::string>;

// The tables of the open database DB with their columns, and (when OTHERS
// is given) its views, indexes and triggers but those SQLite makes for a
// table's constraints; false with the reason in *error (when given).  The
// columns of a table whose CREATE text the process listed before (in any
// file) are taken from that listing: the text decides them.
bool tableColumnsOf(sqlite3* db, TableColumns* tables, std::string* error, SchemaObjects* others = nullptr);

// What installSchema creates in FILE: its tables with their columns (a
// virtual table with none) and its views, indexes and triggers, read from
// the text of its scripts' CREATE statements, once per text (it changes only
// when a generated table is registered), so that an open that compares a
// file with them stays cheap.
struct SchemaContents {
  TableColumns tables;
  SchemaObjects others;
};
std::shared_ptr<const SchemaContents> schemaContents(DbFile file);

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
// which would keep it from being written once it may be (unwritableWhy: the
// file or its folder).  No URI and no create: PATH is the name of a file.
// The connection serves one thread at a time (no mutex of its own).
// Returns the SQLite code; the caller closes *DB.
int openToInspect(const std::string& path, sqlite3** db);

// Opens PATH, a file that exists and that the process may not write, into
// *DB to read it as it is, writing nothing into it or beside it, whoever
// else may write it, in the way kept for it (ReadAsItIs.h: as an immutable
// file when no account may write it; read-only beside its writers when
// SQLite makes nothing beside it; else a private copy of it and its log).
// EXTRAFLAGS go to sqlite3_open_v2 with SQLITE_OPEN_READONLY.  Waits up to
// WAITMS for a writer holding the file's lock when its way is decided.
// Returns the SQLite code; the caller closes *DB.  When no connection could
// be opened because the way could not be taken (SQLITE_CANTOPEN, *DB null),
// *WHY (when given) says why.
int openAsItIs(const std::string& path, sqlite3** db, int extraFlags = 0, std::string* why = nullptr,
               int waitMs = 5000);

// The state of PATH as a file of kind FILE.  For Newer, ReadOnly and
// Foreign, *why (when given) says what makes it so ("is a database without
// our table X", "cannot be written by this process").  A file the process
// may not write is left unread, even when a reading process could read it
// as it is: whoever asks means to write it.
FileState databaseFileState(const std::string& path, DbFile file, std::string* why = nullptr);

}  // namespace mm::db
