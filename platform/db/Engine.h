// Inside of the data-access layer: the process database, each thread's
// connections and transaction frames, and statement execution on SQLite.
// Only platform/db uses this header.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/SqlExec.h"

class DBtran;

namespace mm::db::detail {

// One open transaction level of a thread: the outermost has no savepoint.
struct Frame {
  DBtran* owner;
  std::string savepoint;
};

// The connections and open transactions of one thread.  Lives in thread-local
// storage; its connections close (rolling back what is open) when the thread
// ends or the process database changes.
struct ThreadState {
  uint64_t generation = 0;
  sqlite3* write = nullptr;
  sqlite3* platform = nullptr;
  std::vector<Frame> frames;
  unsigned savepointSeq = 0;

  ~ThreadState();
  void closeAll();
  // Ends frames from index FIRST upwards, which an enclosing frame's end took
  // with it: their owners learn that they were ended.
  void dropFramesFrom(size_t first);
};

ThreadState& threadState();

// The thread's connection to FILE, opened on first use; null with ERROR set
// when no database is open or the file cannot be opened.
sqlite3* connection(DbFile file, std::string& error);
// A new read-only connection to the main file (owned by the caller).
sqlite3* openReadOnly(std::string& error);

// Maps an SQLite result code to a layer code.
int mapCode(int sqliteCode);

using NamedParams = std::vector<std::pair<std::string, SqlValue>>;

// Runs the single statement SQL on DB.  Positional values bind by index,
// named ones by name.  Keeps at most MAXROWS rows (0: all).  COUNTED: the
// statement counts for the fault hook.  Fills OUT (code, error, rows,
// changes, last insert id); returns OUT.code.  Does not log.
int runStatement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional,
                 const NamedParams& named, size_t maxRows, bool counted, SqlResult& out);
// Runs every statement of SQL in turn, binding POSITIONAL to each one's
// parameters; the rows are those of the last statement.
int runScript(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional, size_t maxRows,
              bool counted, SqlResult& out);

}  // namespace mm::db::detail

namespace mm::db::detail {

// The process database that connection() opens; each change makes every
// thread reopen its connections at their next use.
void setProcessDatabase(const std::string& path, int busyTimeoutMs);
void clearProcessDatabase();
bool processDatabase(std::string& path);
// Changes with every open or close of the process database.
uint64_t databaseGeneration();

// The text of a code for logs: "<fixed text>: <detail>".
std::string describe(int code, const std::string& detail);

}  // namespace mm::db::detail
