// SQL over the schema for platform classes (audit, alerts, rights, settings,
// registry values, the MM*DB classes), always with bound parameters.
//
// Which connection runs a statement:
//   DbFile::Main      the calling thread's write connection to the main file,
//                     inside the thread's open transaction when there is one
//                     (so the statement shares that transaction's fate),
//                     else in autocommit.
//   DbFile::Platform  the thread's connection to the platform file, always in
//                     autocommit: neither blocked by nor part of the main
//                     file's transaction.
//   ReadSession       rights checks: when the thread holds a write transaction
//                     or serves a request (RequestTran.h), the write
//                     connection, inside the request's transaction or its
//                     snapshot (so a request sees the rights it has just
//                     written, and decides on what it then changes);
//                     otherwise a read-only connection to the main file from
//                     the thread's pool (one serves every session while they
//                     follow each other), holding one read transaction from
//                     the session's first read to its end.  Anything but a
//                     query is refused at once.
//
// Parameters: PARAMS bind to the statement's parameters in index order
// (?1, ?2, ... or named :name parameters, numbered by first appearance).
// Exactly one statement per call; anything after it is refused.
//
// Result codes: 0 when a query gave at least one row, or when any other
// statement succeeded; 100 when a query gave no row or an INSERT, UPDATE or
// DELETE changed no row; any other code an error (DbResult.h), with its text
// in SqlResult::error and one error line in the log.
//
// Thread-safety: every function may be called from any thread; each thread
// uses its own connections.  A ReadSession belongs to the thread that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/db/SqlValue.h"

struct sqlite3_stmt;

namespace mm::db::detail {
struct ThreadState;
struct ReadLink;
}

namespace mm::db {

enum class DbFile { Main, Platform };

struct SqlResult {
  int code = kOk;
  std::string error;
  std::vector<SqlRow> rows;
  int64_t changes = 0;
  int64_t lastInsertId = 0;

  bool ok() const { return code == kOk || code == kNoData; }
};

SqlResult execSql(DbFile file, const std::string& sql, const std::vector<SqlValue>& params = {});

// One row of a query that queryEach hands on, read from the statement as it
// stands on the row: valid only until the callback returns.  Conversions as
// SqlValue's (asInt, asText): a NULL is 0 or "", a number is rendered.
class SqlRowView {
 public:
  explicit SqlRowView(sqlite3_stmt* st) : m_st(st) {}
  int64_t asInt(int column) const;
  // The column's text, borrowed until the next column is read or the row
  // ends (a number is rendered into the row view's own buffer).
  std::string_view text(int column) const;

 private:
  sqlite3_stmt* m_st;
  mutable std::string m_rendered;
};

// Runs the query SQL on the main file as execSql(DbFile::Main) runs it and
// hands each row to EACH as it is stepped, keeping none (a list read into
// records of its own is read once).  Returns kOk when the query gave a row,
// kNoData when it gave none, else the error code with ERROR its text (and
// one error line).  A statement that is no query is refused.
// REQUIRES: EACH runs no statement on the thread's connections.
int queryEach(const std::string& sql, const std::vector<SqlValue>& params,
              const std::function<void(const SqlRowView&)>& each, std::string& error);

// Reads for rights checks (see above); its read transaction is rolled back and
// its pooled connection given back when it is destroyed.  Not copyable; used
// and destroyed on the thread that made it.
class ReadSession {
 public:
  ReadSession();
  ~ReadSession();
  ReadSession(const ReadSession&) = delete;
  ReadSession& operator=(const ReadSession&) = delete;

  // 0 when the session is usable, else the error code of opening it.
  int status() const { return m_status; }
  const std::string& error() const { return m_error; }

  SqlResult exec(const std::string& sql, const std::vector<SqlValue>& params = {});
  // The same for a question answered by whether SQL gives a row: kOk when it
  // gives one, kNoData when none, else the error (logged as exec logs it).
  // No row is read: the result's rows stay empty.
  SqlResult exists(const std::string& sql, const std::vector<SqlValue>& params = {});

 private:
  SqlResult run(const std::string& sql, const std::vector<SqlValue>& params, bool keepRows);

  detail::ThreadState* m_thread;
  detail::ReadLink* m_link = nullptr;
  int m_status = kOk;
  std::string m_error;
};

}  // namespace mm::db
