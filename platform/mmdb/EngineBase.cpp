// EngineBase: one engine call in its transaction, and the last error kept.
#include "platform/mmdb/EngineBase.h"

#include "platform/mmdb/EngineTran.h"

// Runs a body of database work inside one transaction and keeps the outcome as the object's last
// error. The body's result is handed to the transaction's end, and a nonzero one is returned ahead
// of any error from that end. The helpers exec and found record their own failures through fail,
// so call leaves the last error alone when the body fails and resets it only on full success.
int EngineBase::call(const char* tag, DBtran* tran, const std::function<int()>& body) {
  EngineTran engineTran(tran);
  std::string error;
  if (int code = engineTran.begin(error); code != mm::db::kOk) {
    return fail(tag, kErrDatabase, error, code);
  }
  const int result = body();
  const int ended = engineTran.end(result, error);
  if (result != 0) return result;
  if (ended != mm::db::kOk) return fail(tag, kErrDatabase, error, ended);
  setDBError(mm::db::kOk);
  return 0;
}

int EngineBase::fail(const char* tag, int code, const std::string& text, int dbError) {
  // The text goes in as an argument, not as the format, so a '%' in it is printed as it stands.
  m_debug.Error(tag, "%s", text.c_str());
  setDBError(dbError, text, code);
  return code;
}

bool EngineBase::exec(const char* tag, const std::string& sql, const std::vector<mm::db::SqlValue>& params,
                   mm::db::SqlResult& result) {
  result = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  if (result.ok()) return true;
  fail(tag, kErrDatabase, result.error, result.code);
  return false;
}

bool EngineBase::found(const char* tag, const std::string& sql, const std::vector<mm::db::SqlValue>& params, int code,
                       const std::string& what) {
  mm::db::SqlResult r;
  // A failed statement has already been recorded by exec as kErrDatabase; the caller's code is
  // kept for a query that ran but returned no row.
  if (!exec(tag, sql, params, r)) return false;
  if (!r.rows.empty()) return true;
  fail(tag, code, what + ": no such row");
  return false;
}

bool EngineBase::exec(const char* tag, const std::string& sql, const std::vector<mm::db::SqlValue>& params) {
  mm::db::SqlResult ignored;
  return exec(tag, sql, params, ignored);
}
