// EngineBase: the base of the platform's engine classes (media movement,
// storage policy manager): the last error of a call (MMS2BaseError: the
// engine's error code, the database result when a statement failed
// (kErrDatabase), and a text), the request's MMDebug, and one engine call as
// a whole (EngineTran.h: a DBtran given and not open is started, committed
// on success, rolled back on failure; an open one is used and left to its
// owner; none: a transaction of the call's own).
//
// Ownership: the MMDebug given must outlive the object.  Thread-safety: an
// object belongs to one thread at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class EngineBase : public MMBaseDB {
 public:
  explicit EngineBase(MMDebug& debug) : MMBaseDB(debug) {}

  // The error code of a call whose statement failed (getDBError gives the
  // database's code).
  static constexpr int kErrDatabase = 1;

 protected:
  // Runs BODY as one engine call on TRAN.  BODY returns 0, or the error code
  // it kept with fail().  Returns 0 (kept as success) or the error code.
  int call(const char* tag, DBtran* tran, const std::function<int()>& body);
  // Keeps CODE, TEXT and DBERROR as the last error, logs TEXT under TAG and
  // returns CODE.
  int fail(const char* tag, int code, const std::string& text, int dbError = 0);
  // Runs one statement into RESULT.  A database error is kept (kErrDatabase)
  // and logged, and gives false; 100 (no row) is no error here.
  bool exec(const char* tag, const std::string& sql, const std::vector<mm::db::SqlValue>& params,
            mm::db::SqlResult& result);
  bool exec(const char* tag, const std::string& sql, const std::vector<mm::db::SqlValue>& params);
  // True when SQL gives a row; otherwise false with CODE and "WHAT: no such
  // row" kept (or the statement's failure).
  bool found(const char* tag, const std::string& sql, const std::vector<mm::db::SqlValue>& params, int code,
             const std::string& what);
};

// The log object of an engine that makes its own: a base placed before
// EngineBase, so that the MMDebug exists when EngineBase takes it.
struct EngineLog {
  explicit EngineLog(const char* tag) : debug(tag) {}
  MMDebug debug;
};

namespace mm::mmdb {

// The text of a fixed-size character field: up to its first NUL, or all of
// it when it holds none.
template <size_t N>
std::string arrayText(const char (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string(field, length);
}

}  // namespace mm::mmdb
