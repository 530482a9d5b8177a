// Platform-file records held by the main file's transaction (see the header):
// writing one now or holding it with the thread's innermost open level, and
// the platform-file transaction in which an outermost commit writes them.
// DBtran.cpp moves and drops the held records as levels end.
#include "platform/db/HeldRecords.h"

#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace detail {
namespace {

bool isWrite(const std::string& sql) { return firstWordIs(sql.c_str(), {"INSERT", "UPDATE", "DELETE", "REPLACE"}); }

int logFailure(const HeldRecord& record, const SqlResult& r) {
  mm::log::write(mm::log::Level::Error, record.tag.c_str(),
                 "failed to write the " + record.what + ": " +
                     (r.error.empty() ? "no row written (code " + std::to_string(r.code) + ")" : r.error));
  return r.code == kOk ? kErrNoRowChanged : r.code;
}

// One record's INSERT; a statement that changed no row failed.
bool writeOne(sqlite3* db, const HeldRecord& record, SqlResult& r) {
  return runPlatformStatement(db, record.sql, record.params, r) == kOk && r.changes == 1;
}

}  // namespace

int runPlatformStatement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params, SqlResult& out) {
  if (isWrite(sql) && faultFires(fault::FaultOn::PlatformWrite)) {
    out = SqlResult{};
    out.code = kErrInjected;
    out.error = "injected platform-file write failure";
    return out.code;
  }
  return runStatement(db, sql, params, {}, 0, false, out);
}

int HeldRecordBatch::begin(const std::vector<HeldRecord>& records, std::string& error) {
  m_db = connection(DbFile::Platform, error);
  if (m_db == nullptr) return kErrNotOpen;
  SqlResult r;
  if (runStatement(m_db, "BEGIN IMMEDIATE", {}, {}, 0, false, r) != kOk) {
    m_db = nullptr;
    error = "cannot open a transaction of the platform file: " + r.error;
    return r.code;
  }
  for (const HeldRecord& record : records) {
    if (writeOne(m_db, record, r)) continue;
    error = "cannot write the " + record.what + ": " + (r.error.empty() ? std::string("no row written") : r.error);
    const int code = logFailure(record, r);
    end(false);
    return code;
  }
  return kOk;
}

void HeldRecordBatch::end(bool commit) {
  if (m_db == nullptr) return;
  sqlite3* db = m_db;
  m_db = nullptr;
  SqlResult r;
  if (runStatement(db, commit ? "COMMIT" : "ROLLBACK", {}, {}, 0, false, r) == kOk) return;
  if (commit) {
    mm::log::write(mm::log::Level::Error, "mm::db::HeldRecordBatch",
                   "the main file committed but its records could not be: " + r.error);
    runStatement(db, "ROLLBACK", {}, {}, 0, false, r);
  }
}

}  // namespace detail

RecordFate writeRecord(HeldRecord record, When when, int64_t* rowId) {
  if (rowId != nullptr) *rowId = 0;
  SqlResult r;
  std::string error;
  // Opening the connection first ends the frames of a reopened database.
  sqlite3* db = detail::connection(DbFile::Platform, error);
  if (db == nullptr) {
    r.code = kErrNotOpen;
    r.error = error;
    detail::logFailure(record, r);
    return RecordFate::Failed;
  }
  detail::ThreadState& ts = detail::threadState();
  if (when == When::WithTransaction && ts.frames.empty() && ts.requestScopes > 0) {
    // A request's record is held by its transaction, opened for it.
    detail::Connection* main = detail::open(detail::Link::Main, error);
    const int code = main == nullptr ? kErrNotOpen : detail::openRequestTranIfDue(ts, *main, error);
    if (code != kOk) {
      r.code = code;
      r.error = error;
      detail::logFailure(record, r);
      return RecordFate::Failed;
    }
  }
  if (when == When::WithTransaction && !ts.frames.empty()) {
    ts.frames.back().held.push_back(std::move(record));
    return RecordFate::Held;
  }
  if (detail::writeOne(db, record, r)) {
    if (rowId != nullptr) *rowId = r.lastInsertId;
    if (when == When::AtOnce) detail::afterRecordAtOnce(record.what.c_str(), r.lastInsertId);
    return RecordFate::Written;
  }
  detail::logFailure(record, r);
  return RecordFate::Failed;
}

size_t heldRecordCount() {
  size_t count = 0;
  if (const detail::ThreadState* ts = detail::threadStateIfAlive()) {
    for (const detail::Frame& frame : ts->frames) count += frame.held.size();
  }
  return count;
}

}  // namespace mm::db
