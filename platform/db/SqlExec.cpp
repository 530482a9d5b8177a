// execSql and ReadSession: SQL of the platform classes over the schema.
#include "platform/db/SqlExec.h"

#include "platform/db/ColumnCodec.h"
#include "platform/db/Engine.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace {

void logFailure(const char* tag, const SqlResult& r, const std::string& sql) {
  mm::log::write(mm::log::Level::Error, tag, detail::describe(r.code, r.error) + " [" + sql + "]");
}

}  // namespace

SqlResult execSql(DbFile file, const std::string& sql, const std::vector<SqlValue>& params) {
  SqlResult r;
  std::string error;
  sqlite3* db = detail::connection(file, error);
  if (db == nullptr) {
    r.code = kErrNotOpen;
    r.error = error;
  } else if (file == DbFile::Platform) {
    detail::runPlatformStatement(db, sql, params, r);
  } else {
    detail::runStatement(db, sql, params, {}, 0, true, r);
  }
  if (!r.ok()) logFailure("mm::db::execSql", r, sql);
  return r;
}

int64_t SqlRowView::asInt(int column) const { return ColumnValue::of(m_st, column).asInt(); }

std::string_view SqlRowView::text(int column) const {
  const ColumnValue v = ColumnValue::of(m_st, column);
  if (v.type == SQLITE_TEXT) return std::string_view(v.text, v.size);
  m_rendered = v.asText();
  return m_rendered;
}

int queryEach(const std::string& sql, const std::vector<SqlValue>& params,
              const std::function<void(const SqlRowView&)>& each, std::string& error) {
  SqlResult r;
  detail::Connection* conn = detail::open(detail::Link::Main, r.error);
  if (conn == nullptr) {
    r.code = kErrNotOpen;
  } else {
    detail::StatementCache::Lease lease;
    r.code = detail::prepareBound(*conn, sql, params, {}, true, lease, r.error, detail::Fit::Exact, true);
    if (r.code == kOk) {
      // The lease goes back whatever EACH does, a throw included.
      struct Release {
        detail::Connection& conn;
        detail::StatementCache::Lease& lease;
        ~Release() { conn.cache().release(lease); }
      } release{*conn, lease};
      const SqlRowView row(lease.stmt);
      bool any = false;
      int rc;
      while ((rc = sqlite3_step(lease.stmt)) == SQLITE_ROW) {
        any = true;
        each(row);
      }
      r.code = rc == SQLITE_DONE ? (any ? kOk : kNoData) : detail::mapStepCode(rc, lease.stmt);
      if (rc != SQLITE_DONE) r.error = sqlite3_errmsg(conn->db());
    }
  }
  if (!r.ok()) {
    logFailure("mm::db::queryEach", r, sql);
    error = r.error;
  }
  return r.code;
}

ReadSession::ReadSession() : m_thread(&detail::threadState()) {
  // Opening the main connection says whether a database is open at all.
  if (detail::open(detail::Link::Main, m_error) == nullptr) {
    m_status = kErrNotOpen;
    mm::log::write(mm::log::Level::Error, "mm::db::ReadSession", detail::describe(m_status, m_error));
  }
}

ReadSession::~ReadSession() {
  if (m_link == nullptr) return;
  if (m_thread != &detail::threadState()) {
    mm::log::write(mm::log::Level::Error, "mm::db::ReadSession", "session destroyed on another thread; refused");
    return;
  }
  if (m_link->snapshot) {
    m_link->snapshot = false;
    SqlResult r;
    detail::runStatement(m_link->conn.db(), "ROLLBACK", {}, {}, 0, false, r);
  }
  m_link->lent = false;
}

SqlResult ReadSession::exec(const std::string& sql, const std::vector<SqlValue>& params) {
  return run(sql, params, true);
}

SqlResult ReadSession::exists(const std::string& sql, const std::vector<SqlValue>& params) {
  return run(sql, params, false);
}

SqlResult ReadSession::run(const std::string& sql, const std::vector<SqlValue>& params, bool keepRows) {
  SqlResult r;
  detail::ThreadState& ts = detail::threadState();
  detail::Connection* conn = nullptr;
  if (m_status != kOk) {
    r.code = m_status;
    r.error = m_error;
  } else if (m_thread != &ts) {
    r.code = kErrMisuse;
    r.error = "session used on another thread";
  } else if ((conn = detail::open(detail::Link::Main, r.error)) == nullptr) {
    r.code = kErrNotOpen;
  } else if (ts.frames.empty() && ts.requestScopes == 0) {
    // Outside a request and a write transaction: the session's own snapshot,
    // started by its first read.
    if (m_link == nullptr) m_link = &ts.lendReadLink();
    conn = &m_link->conn;
    if (!detail::openOn(*conn, detail::Link::ReadOnly, r.error)) {
      r.code = kErrNotOpen;
      conn = nullptr;
    } else if (!m_link->snapshot && detail::runStatement(conn->db(), "BEGIN", {}, {}, 0, false, r) == kOk) {
      m_link->snapshot = true;
    }
  }
  // Inside the thread's write transaction or request CONN is its write
  // connection: the request's own writes are seen, a writing request takes
  // its transaction again after a commit, a reading one reads its snapshot.
  if (conn && r.ok()) {
    // A read of the main file: the fault hook counts it like any other.
    detail::StatementCache::Lease lease;
    r.code = detail::prepareBound(*conn, sql, params, {}, true, lease, r.error, detail::Fit::Exact, true);
    if (r.code == kOk && keepRows) {
      detail::stepToEnd(conn->db(), lease.stmt, 0, r);
    } else if (r.code == kOk) {
      // A query (the session refuses anything else): its first step tells.
      const int rc = sqlite3_step(lease.stmt);
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        r.code = rc == SQLITE_ROW ? kOk : kNoData;
        r.lastInsertId = sqlite3_last_insert_rowid(conn->db());
      } else {
        r.code = detail::mapStepCode(rc, lease.stmt);
        r.error = sqlite3_errmsg(conn->db());
      }
    }
    if (lease.stmt) conn->cache().release(lease);
  }
  if (!r.ok()) logFailure("mm::db::ReadSession::exec", r, sql);
  return r;
}

}  // namespace mm::db
