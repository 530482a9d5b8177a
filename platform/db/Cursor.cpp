// Cursors over statements and rows in memory.
#include "platform/db/Cursor.h"

#include "platform/db/DbResult.h"
#include "platform/log/LogSink.h"

namespace mm::db::detail {

// Steps through the rows of one read behind a single next(), either live from a SQLite statement
// or from a vector of rows. A non-null conn in the shared state means live stepping; readAhead()
// moves the remaining rows into memory and clears conn, so later next() calls carry on from the
// vector. Reaching the end or an error closes the cursor.
SqlRow readRow(sqlite3_stmt* st) {
  int n = sqlite3_column_count(st);
  SqlRow row;
  row.reserve(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    ColumnValue v = ColumnValue::of(st, c);
    switch (v.type) {
      case SQLITE_INTEGER: row.emplace_back(v.i); break;
      case SQLITE_FLOAT: row.emplace_back(v.d); break;
      case SQLITE_NULL: row.emplace_back(nullptr); break;
      default: row.emplace_back(std::string(v.text, v.size)); break;
    }
  }
  return row;
}

void CursorState::releaseStatement() {
  // A null conn means the lease was already returned or never taken, so a repeated call does not
  // release it twice.
  if (conn) conn->cache().release(lease);
  conn = nullptr;
  onStatement = false;
}

void CursorState::readAhead() {
  if (conn == nullptr) return;
  sqlite3* db = conn->db();
  int rc;
  while ((rc = sqlite3_step(lease.stmt)) == SQLITE_ROW) rows.push_back(readRow(lease.stmt));
  if (rc != SQLITE_DONE) {
    code = mapStepCode(rc, lease.stmt);
    error = sqlite3_errmsg(db);
  }
  releaseStatement();
}

void Cursor::fresh() {
  close();
  // The state of the last read is used again when nothing else holds it.
  if (m_state && m_state.use_count() == 1) {
    *m_state = CursorState();
  } else {
    m_state = std::make_shared<CursorState>();
  }
  m_state->thread = &threadState();
  m_open = true;
}

void Cursor::open(Connection& conn, StatementCache::Lease lease) {
  fresh();
  m_state->conn = &conn;
  m_state->lease = lease;
  m_state->columns = sqlite3_column_count(lease.stmt);
  conn.addCursor(m_state);
}

void Cursor::openRows(std::vector<SqlRow> rows) {
  fresh();
  m_state->columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  m_state->rows = std::move(rows);
}

int Cursor::next(std::string& error) {
  if (!m_open) return kNoData;
  CursorState& s = *m_state;
  if (s.thread != &threadState()) {
    error = "a cursor used on another thread than the one that opened it";
    return kErrMisuse;
  }
  s.onStatement = false;
  if (s.conn) {
    int rc = sqlite3_step(s.lease.stmt);
    if (rc == SQLITE_ROW) {
      s.onStatement = true;
      return kOk;
    }
    int code = rc == SQLITE_DONE ? kNoData : mapCode(rc);
    // The message is copied before close(), which returns the statement and nulls conn.
    if (code != kNoData) error = sqlite3_errmsg(s.conn->db());
    close();
    return code;
  }
  // next counts the rows handed out, so the current one is rows[next - 1]: with two rows, the
  // third call falls through to the end.
  if (s.next < s.rows.size()) {
    ++s.next;
    return kOk;
  }
  // An error met while reading ahead surfaces here, after the rows read before it were delivered.
  int code = s.code != kOk ? s.code : kNoData;
  if (code != kNoData) error = s.error;
  close();
  return code;
}

int Cursor::columnCount() const { return m_open ? m_state->columns : 0; }

SqlRow Cursor::row() const {
  const CursorState& s = *m_state;
  if (s.onStatement) return readRow(s.lease.stmt);
  return s.rows[s.next - 1];
}

void Cursor::close() {
  if (!m_open) return;
  m_open = false;
  if (m_state->thread == &threadState()) {
    if (m_state->conn) {
      // Kept in a local because releaseStatement() nulls the state's conn, which removeCursor()
      // still needs.
      Connection* conn = m_state->conn;
      m_state->releaseStatement();
      conn->removeCursor(m_state.get());
    }
    m_state->rows.clear();
  } else if (m_state->conn) {
    // Its connection belongs to another thread: that thread closes it.
    mm::log::write(mm::log::Level::Error, "mm::db::Cursor", "cursor closed on another thread; left to its own");
    // Drops this cursor's share alone, so a later fresh() builds a new state.
    m_state.reset();
  }
}

}  // namespace mm::db::detail
