// The raw counterpart of a whole request: the SQLite statements the request
// ran, recorded once, then run again on plain connections with nothing of
// our code between.
//
// traceStatements() registers an SQLite trace on every connection the
// process opens from then on (call it before the program's database opens).
// record() runs WORK on the calling thread and keeps, in order, every
// statement that thread started on any connection: its text with the values
// that were bound to it written in (sqlite3_expanded_sql), the connection it
// ran on (a main file, a platform file, read-only or not) and the rows it
// gave; the row guard's reads before a commit (platform/db/RowChangeHook.h)
// are left out.  A StatementReplay opens one plain connection per connection of the
// recording (same file, same mode), prepares each statement once, and run()
// steps every statement to its end in the recorded order, reading each
// column of each row as a hand-written loop would, then resets it.
//
//   traceStatements();
//   const Recording recording = record([&] { runRequest(); });
//   StatementReplay raw(recording);
//   if (!raw.sameRowsAs(recording)) skip(raw.error());
//   for (auto _ : state) benchmark::DoNotOptimize(raw.run());
//
// The SQL function host_setting(name), which the library's connections
// have, answers on the replay's connections from the platform file's
// HostSettings rows, read when the replay is made; a read of them that
// fails (after the lock wait every replay connection has) fails the replay
// (error()), never leaves it without the settings.
//
// Transaction statements (BEGIN IMMEDIATE, SAVEPOINT, COMMIT, a read
// session's BEGIN and ROLLBACK) are statements like the others, so the
// replay opens and ends the same transactions on the same connections.
//
// Thread-safety: record() and a StatementReplay work on the calling thread;
// a Recording may be read by any thread once made.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mm::bench {

struct RecordedStatement {
  size_t connection = 0;  // index into Recording::connections
  std::string sql;        // with the bound values written in
  int64_t rows = 0;       // the rows it gave
};

struct RecordedConnection {
  std::string file;
  bool readOnly = false;
};

struct Recording {
  std::vector<RecordedConnection> connections;
  std::vector<RecordedStatement> statements;
  // One line per statement, for a message: "[connection] rows: sql".
  std::string describe() const;
};

// Traces every connection opened from now on (idempotent).
void traceStatements();

// The statements WORK started on the calling thread.
// REQUIRES: traceStatements() was called before the connections WORK uses opened.
Recording record(const std::function<void()>& work);

class StatementReplay {
 public:
  explicit StatementReplay(const Recording& recording);
  ~StatementReplay();
  StatementReplay(const StatementReplay&) = delete;
  StatementReplay& operator=(const StatementReplay&) = delete;

  // Empty while sound; else what failed (open, prepare or a step).
  const std::string& error() const { return error_; }
  // Runs every statement once, in order: the rows read, or -1 with error() set.
  int64_t run();
  // Runs once and compares each statement's rows with the recording's; false
  // with error() naming the first that differs.
  bool sameRowsAs(const Recording& recording);
  // A sum over every value read, so that no read is optimized away.
  uint64_t checksum() const { return sum_; }

 private:
  // Steps statement K to its end (preparing it at its first run): its rows,
  // or -1 with error() set.
  int64_t step(size_t k);

  // host_setting(name) answers from the platform file's settings, read once.
  std::map<std::string, std::string> hostSettings_;
  std::vector<sqlite3*> connections_;
  std::vector<std::string> sqls_;
  std::vector<sqlite3_stmt*> statements_;
  std::vector<sqlite3*> statementConnection_;
  std::vector<int64_t> lastRows_;
  uint64_t sum_ = 0;
  std::string error_;
};

}  // namespace mm::bench
