// execSql and ReadSession: SQL of the platform classes over the schema.
#include "platform/db/SqlExec.h"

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
  } else {
    detail::runStatement(db, sql, params, {}, 0, file == DbFile::Main, r);
  }
  if (!r.ok()) logFailure("mm::db::execSql", r, sql);
  return r;
}

ReadSession::ReadSession() {
  m_db = detail::openReadOnly(m_error);
  if (m_db == nullptr) {
    m_status = kErrNotOpen;
  } else {
    // The first read starts the snapshot that every later read of the session sees.
    SqlResult r;
    if (detail::runStatement(m_db, "BEGIN", {}, {}, 0, false, r) == kOk) {
      detail::runStatement(m_db, "SELECT count(*) FROM sqlite_schema", {}, {}, 0, false, r);
    }
    if (!r.ok()) {
      m_status = r.code;
      m_error = r.error;
    }
  }
  if (m_status != kOk) {
    mm::log::write(mm::log::Level::Error, "mm::db::ReadSession", detail::describe(m_status, m_error));
  }
}

ReadSession::~ReadSession() {
  if (m_db) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
  }
}

SqlResult ReadSession::exec(const std::string& sql, const std::vector<SqlValue>& params) {
  SqlResult r;
  if (m_db == nullptr) {
    r.code = m_status;
    r.error = m_error;
  } else {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
    bool readOnly = rc == SQLITE_OK && (st == nullptr || sqlite3_stmt_readonly(st));
    sqlite3_finalize(st);
    if (!readOnly && rc == SQLITE_OK) {
      r.code = kErrWrongConnection;
      r.error = "a write through a read-only session is refused";
    } else {
      // A read of the main file: the fault hook counts it like any other.
      detail::runStatement(m_db, sql, params, {}, 0, true, r);
    }
  }
  if (!r.ok()) logFailure("mm::db::ReadSession::exec", r, sql);
  return r;
}

}  // namespace mm::db
