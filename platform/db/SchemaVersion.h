// The version of the schema in each database file, and the steps that bring
// a file of ours from an earlier version to today's.
//
// Each file stores its schema's version in SQLite's user_version; a file
// made before versions were stored has none (0).  installSchema creates a
// file at kSchemaVersion.  Each change of the schema after that is a step
// (SchemaSteps.cpp) that brings a file of the version before it to its own.
// bringSchemaForward reads what both files hold without a lock, their
// versions and their tables with their columns, views, indexes and
// triggers (one read of each file's schema): a file that is not ours, or
// ours without a table of its version, a column of one, or one of its
// views, indexes or triggers (at today's version too), is refused as a newer one
// is, and most opens find today's version and write nothing.  It applies the steps a file lacks in one
// transaction that holds the file's write lock (BEGIN IMMEDIATE) and reads
// the version again inside it, so two processes that open a file at once
// apply them once; the new version is stored in that transaction.  A file of a version above
// kSchemaVersion was written by a newer build: it is refused and nothing is
// written to it.
//
// A file of ours is known by its tables and their columns, and by its views,
// indexes and triggers: it holds every table of its version, which are
// today's tables but those that later steps create, each with every column
// the schema gives it (a step that adds a column to a table a file of the
// version before it holds would have to be known to that comparison too:
// today's steps only create tables), and each view, index and trigger of
// its version by name.  Objects the file holds beyond them are its own.  A file with no
// version is ours when it holds every table of version 0; it is at version 1
// when it holds version 1's tables too (made after they came and before
// versions were stored).
//
// Thread-safety: any thread.  readFileSchema reads on the caller's
// connection; bringSchemaForward opens connections of its own, each used by
// the calling thread alone, and closes them or hands them on.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"

namespace mm::db {

// Today's version of the schema: the version of the last step.
inline constexpr int kSchemaVersion = 1;

// One change of the schema of one file.
struct SchemaStep {
  int version;                      // the version a file has once the step ran
  DbFile file;
  std::vector<std::string> tables;  // the tables (and views, indexes, triggers) the step creates
  const char* sql;                  // the step itself, run in the file's transaction
};

// Every step, in the order of their versions (SchemaSteps.cpp).
const std::vector<SchemaStep>& schemaSteps();

// The step from no version (SchemaSteps.cpp): the version of a file of kind
// FILE that stores none and holds the tables PRESENT (sorted).  Whether the
// file is ours is the caller's to check: it holds every table of that version.
int versionWithoutStamp(DbFile file, const std::vector<std::string>& present);

// What a file holds, by its version and its tables.
struct FileSchema {
  enum class Kind {
    Empty,    // no tables
    Ours,     // ours, at VERSION (when below kSchemaVersion, opening brings it forward)
    Newer,    // of a version above kSchemaVersion
    Foreign,  // not ours, or unreadable
  };
  Kind kind = Kind::Foreign;
  int version = 0;       // Ours: the version of its tables
  bool stamped = false;  // Ours: VERSION is the one the file stores
  std::string why;       // Newer, Foreign: what makes it so ("is a database without our table X",
                         // "... our view X")
};

// What DB, a connection to a file of kind FILE, holds.  Reads only.
FileSchema readFileSchema(sqlite3* db, DbFile file);

// Brings both files of the database PATH (PATH and PATH.platform, which
// exist) to kSchemaVersion when either is of an earlier one, waiting up to
// BUSYMS for each write lock.  Returns 0 (also when both were at
// kSchemaVersion already: nothing is written then), or an error code with
// its text in *error (when given) and one error line: when either file is
// newer, not ours (a table of its version missing, at today's version too)
// or empty, both are left as they are (kErrSchema), with nothing created
// beside them that was not there (openToInspect); when either is a file the
// process may not write, both are left as they are, unread (kErrReadOnly);
// a step that fails leaves its file as it was.
//
// When KEPT is given and 0 is returned, the connections both files were
// read (or brought forward) on are handed on in it, waiting up to BUSYMS
// for a lock, for the caller to use or close: each a writable connection,
// or null where the file was read on a read-only one (a log stood beside
// it).  PLATFORMINSPECTED, when given, is a connection to PATH.platform that
// openToInspect opened: the check reads that file on it (and owns it).
struct SchemaConnections {
  sqlite3* main = nullptr;
  sqlite3* platform = nullptr;
};
int bringSchemaForward(const std::string& path, int busyMs, std::string* error, SchemaConnections* kept = nullptr,
                       sqlite3* platformInspected = nullptr);

// Checks, for a process that only reads, the database PATH of which a file
// (or their folder) the process may not write (unwritableWhy), without
// writing anything into either file or beside it, waiting up to BUSYMS for
// a lock another process holds: 0 when both are ours at
// today's version; else an error code with its text in *error (when given)
// and one error line, as bringSchemaForward refuses them: kErrSchema for a
// file newer, not ours or empty; kErrReadOnly, naming the file the process
// may not write, for one of an earlier version, which only a process that
// may write both brings forward.
int checkSchemaToRead(const std::string& path, int busyMs, std::string* error);

}  // namespace mm::db
