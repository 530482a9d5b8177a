// Platform-file records held by the main file's transaction (see the header):
// writing one now or holding it with the thread's innermost open level.
// DBtran.cpp moves and drops the held records as levels end; an outermost
// commit hands them to PendingRecords.h.
#include "platform/db/HeldRecords.h"

#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/db/PendingRecords.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace detail {
namespace {

bool isWrite(const std::string& sql) { return firstWordIs(sql.c_str(), {"INSERT", "UPDATE", "DELETE", "REPLACE"}); }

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

}  // namespace detail

RecordFate writeRecord(HeldRecord record, When when, int64_t* rowId) {
  if (rowId != nullptr) *rowId = 0;
  detail::atRecordMade(record.what.c_str(), record.params);
  SqlResult r;
  std::string error;
  // Opening the connection first ends the frames of a reopened database.
  sqlite3* db = detail::connection(DbFile::Platform, error);
  if (db == nullptr) {
    r.code = kErrNotOpen;
    r.error = error;
    detail::logRecordFailure(record, r);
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
      detail::logRecordFailure(record, r);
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
  detail::logRecordFailure(record, r);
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
