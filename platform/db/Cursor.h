// Inside of the data-access layer: a cursor over the rows of one read, stepped
// one row at a time straight from its statement (or from rows in memory: a
// native body's result, or what the layer read ahead).
//
// Before a statement that writes runs on a connection, the connection reads
// the rest of each open cursor into memory and gives its statement back
// (Connection::drainCursors), so a caller that writes while it walks a list
// sees the list as it was when the read began, and nothing stays locked.
// Closing a cursor, or reaching its end, gives its statement back at once.
//
// Ownership: a Cursor shares its state with the connection it steps on while
// it is open there, so a cursor dropped on another thread is closed by its
// connection instead of being touched from there.  Thread-safety: a cursor is
// used by the thread that opened it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/ColumnCodec.h"
#include "platform/db/Engine.h"

namespace mm::db::detail {

struct CursorState {
  ThreadState* thread = nullptr;
  Connection* conn = nullptr;  // while it steps on a statement of CONN
  StatementCache::Lease lease;
  int columns = 0;
  std::vector<SqlRow> rows;  // rows in memory, read from NEXT on
  size_t next = 0;
  bool onStatement = false;  // the current row is the statement's
  int code = 0;              // an error met while reading ahead, given at the step that reaches it
  std::string error;

  // Reads the rest of the statement into ROWS and gives the statement back.
  void readAhead();
  // Gives the statement back, keeping what is in memory.
  void releaseStatement();
};

// The values of the statement's current row.
SqlRow readRow(sqlite3_stmt* st);

class Cursor {
 public:
  Cursor() = default;
  ~Cursor() { close(); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // Opens on LEASE of CONN (bound, not yet stepped); the cursor owns the lease.
  void open(Connection& conn, StatementCache::Lease lease);
  // Opens on ROWS.
  void openRows(std::vector<SqlRow> rows);
  bool isOpen() const { return m_open; }

  // Steps: 0 a row (read it with column()), 100 the end (the cursor closes),
  // else an error code with ERROR set (the cursor closes).
  int next(std::string& error);
  int columnCount() const;
  // Column C of the current row, and the whole row.  REQUIRES: next() gave 0.
  ColumnValue column(int c) const {
    const CursorState& s = *m_state;
    if (s.onStatement) return ColumnValue::of(s.lease.stmt, c);
    return ColumnValue::of(s.rows[s.next - 1][static_cast<size_t>(c)]);
  }
  // The statement whose current row is the cursor's, or null when the row is
  // in memory.  REQUIRES: next() gave 0.
  sqlite3_stmt* rowStatement() const { return m_state->onStatement ? m_state->lease.stmt : nullptr; }
  SqlRow row() const;
  // Gives the statement back and forgets the rows.
  void close();

 private:
  // Closes, then readies a state for a new read.
  void fresh();

  std::shared_ptr<CursorState> m_state;  // kept between reads, for the next one
  bool m_open = false;
};

}  // namespace mm::db::detail
