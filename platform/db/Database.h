// The process database: the main file and the platform file "<path>.platform".
//
// installSchema creates both files (when missing) and their tables: the main
// file from the tables that binding families register (registerGeneratedTable)
// and then every db/sqlite/schema/main/*.sql, the platform file from every
// db/sqlite/schema/platform/*.sql, each file in name order and in one
// transaction that stores today's schema version (SchemaVersion.h).
// openDatabase brings a database of ours of an earlier schema forward,
// refuses one of a newer schema, not ours or not whole, or one the process
// may not write (but to a process that only reads), and makes the pair the process
// database: from then on each thread opens its own connections to it (WAL mode, busy time-out from
// the host setting "DbBusyTimeoutMs", default 5000 ms), and the records left
// pending in the main file (HeldRecords.h) move to the platform file.
//
// Host settings (HostSettings table of the platform file) are read with
// hostSetting, from a copy cached per database generation, and in SQL with
// host_setting(name) on every connection; only the host program and tests
// write them (setHostSetting), never a request.
//
// Thread-safety: openDatabase/closeDatabase are called at start and end of
// the process (or of a test) while no other thread uses the database; the
// other functions may be called from any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/db/RequestAccess.h"
#include "platform/db/SqlExec.h"

namespace mm::db {

// Creates the schema of both files of PATH.  Returns 0, or an error code with
// its text in *error (when given) and one error line.
int installSchema(const std::string& path, std::string* error = nullptr);

// The scripts installSchema runs on FILE, in order: (name, SQL text).
std::vector<std::pair<std::string, std::string>> schemaScripts(DbFile file);

// Makes PATH (and PATH.platform) the process database, once both files are
// brought to today's schema version (bringSchemaForward).  Both files must
// exist.  Returns 0, or an error code with its text in *error (when given):
// kErrSchema for a file of a newer schema or not ours (a table of its
// version missing, or a column of one, at today's version too),
// kErrReadOnly for a file the process may not write (or in a folder it may
// not write); either leaves both files as they are.
// USE Reads: the process only reads (a host serving one reading request).
// Then a database of ours at today's version that the process may not
// write (a read-only copy: an archive, a snapshot, a copy handed on; or a
// live database of another account) opens all the same, to be read as it is
// (openAsItIs, ReadAsItIs.h): what is committed there is read, nothing is
// written into it or left beside it, and every request that writes is
// refused before its handler runs (RequestTran.h); one of an earlier
// version is refused, as bringing it forward would write it.  The way each
// such file is read (its lock, its private copy) is kept until the next
// open or closeDatabase.
int openDatabase(const std::string& path, std::string* error = nullptr, RequestAccess use = RequestAccess::Writes);
// Closes the calling thread's connections and forgets the process database;
// other threads drop theirs at their next use or when they end.
void closeDatabase();
bool databaseIsOpen();
std::string databasePath();
// Why the process may not write the process database's file FILE ("<path>
// cannot be written by this process"): it was opened only to be read, and
// the file is read as it is; empty when the process may write it (or no
// database is open).
std::string readAsItIsWhy(DbFile file);
// Closes the calling thread's connections to both files, rolling back what
// it left open; its next use opens them again.  A worker thread calls it as
// its last work, so that once it tells others it is done nothing of it still
// holds the files (closing a connection may checkpoint the log).
void closeThreadConnections();

// Adds the DDL of a bound table to the main file's schema (generated from its
// binding family).  Called from static registration; the last DDL registered
// under a NAME wins.
void registerGeneratedTable(const std::string& name, const std::string& ddl);

// The value of host setting NAME, or FALLBACK when it is not set or no
// database is open.
std::string hostSetting(const std::string& name, const std::string& fallback);
long long hostSettingInt(const std::string& name, long long fallback);
// Host program and tests only.  Returns 0 or an error code.
int setHostSetting(const std::string& name, const std::string& value);

}  // namespace mm::db
