// The main file's pending records and their move to the platform file (see
// the header): writing a commit's records into the pending table, the move
// after the commit, and the move of what was left pending when a database is
// opened.
#include "platform/db/PendingRecords.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>

#include "platform/db/ColumnCodec.h"
#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"

namespace mm::db::detail {
namespace {

constexpr const char* kTag = "mm::db::PendingRecords";

const std::string kInsertPending =
    "INSERT INTO PendingPlatformRecords (tag, what, statement, params) VALUES (:tag, :what, :statement, :params)";
// The rows left pending before a commit's own (ids below :first).
const std::string kEarlierPending =
    "SELECT id, tag, what, statement, params FROM PendingPlatformRecords WHERE id < :first ORDER BY id";
// Every pending row, each with the highest id ever given out: one read, one state.
const std::string kAllPending =
    "SELECT id, tag, what, statement, params, "
    "(SELECT seq FROM sqlite_sequence WHERE name = 'PendingPlatformRecords') "
    "FROM PendingPlatformRecords ORDER BY id";
const std::string kAnyPending = "SELECT 1 FROM PendingPlatformRecords LIMIT 1";
const std::string kDeletePending = "DELETE FROM PendingPlatformRecords WHERE id BETWEEN :low AND :high";
const std::string kMovedIds = "SELECT id FROM MovedPlatformRecords";
// An id is noted only when it is not noted yet; OR IGNORE keeps the statement
// one that may run again without an error.
const std::string kInsertMoved = "INSERT OR IGNORE INTO MovedPlatformRecords (id) VALUES (:id)";
const std::string kForgetMoved = "DELETE FROM MovedPlatformRecords WHERE id = :id";
const std::string kForgetMovedBelow = "DELETE FROM MovedPlatformRecords WHERE id < :bound";
const std::string kBegin = "BEGIN IMMEDIATE";
const std::string kCommit = "COMMIT";
const std::string kRollback = "ROLLBACK";

// Runs SQL once on CONN with VALUES bound in order (the text of the value at
// BLOBAT, 1-based, as a blob), handing each row to EACH.  The layer's own
// bookkeeping runs outside the rules of the request path: no fault hook, no
// request transaction opened by its writes, and no failure noted for the
// request (a move that fails must not fail the request whose change it
// follows).  Returns SQLite's code: SQLITE_DONE, or an error with ERROR set.
int run(Connection& conn, const std::string& sql, const std::vector<SqlValue>& values, std::string& error,
        const std::function<void(sqlite3_stmt*)>& each = nullptr, int blobAt = 0) {
  StatementCache::Lease lease;
  int rc = conn.cache().acquire(conn.db(), sql, lease);
  if (rc != SQLITE_OK || lease.stmt == nullptr || lease.trailing) {
    error = rc != SQLITE_OK ? sqlite3_errmsg(conn.db()) : "not one statement";
    if (lease.stmt != nullptr) conn.cache().release(lease);
    return rc != SQLITE_OK ? rc : SQLITE_MISUSE;
  }
  if (sqlite3_bind_parameter_count(lease.stmt) != static_cast<int>(values.size())) {
    error = "the statement takes " + std::to_string(sqlite3_bind_parameter_count(lease.stmt)) + " values, " +
            std::to_string(values.size()) + " given";
    conn.cache().release(lease);
    return SQLITE_MISUSE;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (index == blobAt) {
      const std::string& bytes = std::get<std::string>(values[i]);
      sqlite3_bind_blob(lease.stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    } else {
      bindValue(lease.stmt, index, values[i]);
    }
  }
  while ((rc = sqlite3_step(lease.stmt)) == SQLITE_ROW) {
    if (each) each(lease.stmt);
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(conn.db());
  conn.cache().release(lease);
  return rc;
}

int layerCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: return kErrConstraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kErrBusy;
    default: return kErrStatement;
  }
}

// The values bound to a record, stored as one blob: per value a kind byte
// ('n' null, 'i' integer, 'r' real, 's' text) and, but for null, eight bytes
// (the integer, the real's bits, or the text's length, least significant
// first) and then the text's bytes.  Exact for every value, whatever bytes a
// text holds.
void put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string encodeValues(const std::vector<SqlValue>& values) {
  std::string out;
  for (const SqlValue& v : values) {
    if (isNull(v)) {
      out.push_back('n');
    } else if (const auto* i = std::get_if<int64_t>(&v)) {
      out.push_back('i');
      put64(out, static_cast<uint64_t>(*i));
    } else if (const auto* d = std::get_if<double>(&v)) {
      uint64_t bits;
      std::memcpy(&bits, d, sizeof bits);
      out.push_back('r');
      put64(out, bits);
    } else {
      const std::string& s = std::get<std::string>(v);
      out.push_back('s');
      put64(out, s.size());
      out += s;
    }
  }
  return out;
}

bool decodeValues(std::string_view in, std::vector<SqlValue>& out) {
  size_t at = 0;
  auto get64 = [&](uint64_t& v) {
    if (in.size() - at < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 8;
    return true;
  };
  while (at < in.size()) {
    const char kind = in[at++];
    uint64_t v = 0;
    if (kind == 'n') {
      out.emplace_back(nullptr);
      continue;
    }
    if (!get64(v)) return false;
    if (kind == 'i') {
      out.emplace_back(static_cast<int64_t>(v));
    } else if (kind == 'r') {
      double d;
      std::memcpy(&d, &v, sizeof d);
      out.emplace_back(d);
    } else if (kind == 's' && v <= in.size() - at) {
      out.emplace_back(std::string(in.substr(at, static_cast<size_t>(v))));
      at += static_cast<size_t>(v);
    } else {
      return false;
    }
  }
  return true;
}

std::string_view columnText(sqlite3_stmt* st, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, column));
  return bytes ? std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string_view();
}

// One row of the pending table (id, tag, what, statement, params).
PendingRecord readPending(sqlite3_stmt* st) {
  PendingRecord row;
  row.id = sqlite3_column_int64(st, 0);
  row.record.tag = std::string(columnText(st, 1));
  row.record.what = std::string(columnText(st, 2));
  row.record.sql = std::string(columnText(st, 3));
  if (!decodeValues(columnText(st, 4), row.record.params)) {
    row.unreadable = true;
    mm::log::write(mm::log::Level::Error, kTag,
                   "pending record " + std::to_string(row.id) + " (" + row.record.what +
                       ") holds values that cannot be read: it stays pending");
  }
  return row;
}

bool isIdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// True when SQL is an INSERT INTO a table that a record may write: any table
// of the platform file but the host settings, the configured answers of
// outside calls and the moved ids.  A pending row is read back from the main
// file, so what it may write is checked again before each move.
bool recordStatementAllowed(const std::string& sql) {
  size_t at = 0;
  auto blanks = [&] {
    const size_t start = at;
    while (at < sql.size() && (sql[at] == ' ' || sql[at] == '\t' || sql[at] == '\n' || sql[at] == '\r')) ++at;
    return at > start;
  };
  auto word = [&] {
    const size_t start = at;
    while (at < sql.size() && isIdentifierChar(sql[at])) ++at;
    return std::string_view(sql).substr(start, at - start);
  };
  blanks();
  if (!isWordIgnoringCase(word(), "INSERT") || !blanks() || !isWordIgnoringCase(word(), "INTO") || !blanks())
    return false;
  std::string table(word());
  if (table.empty() || at >= sql.size() || (sql[at] != '(' && !blanks())) return false;
  std::transform(table.begin(), table.end(), table.begin(), [](unsigned char c) { return std::toupper(c); });
  return table != "HOSTSETTINGS" && table != "PLATFORMANSWERS" && table != "MOVEDPLATFORMRECORDS";
}

void logStay(const std::string& why) {
  mm::log::write(mm::log::Level::Error, kTag, "records stay pending in the main file, to be moved later: " + why);
}

void rollback(Connection& conn) {
  if (sqlite3_get_autocommit(conn.db())) return;
  std::string ignored;
  run(conn, kRollback, {}, ignored);
}

// Opens the platform file's transaction of BATCH (its write lock) on TS's
// connection; a failure is logged and leaves the records pending.
void lockPlatform(ThreadState& ts, PendingBatch& batch) {
  std::string error;
  if (!openOn(ts.platform, Link::Platform, error)) return logStay(error);
  ts.platform.drainCursors();
  if (run(ts.platform, kBegin, {}, error) != SQLITE_DONE)
    return logStay("cannot open a transaction of the platform file: " + error);
  batch.platform = &ts.platform;
}

// Deletes the pending rows of IDS (moved: committed in the platform file) on
// MAIN.  Another mover may have deleted some already, so a row not found is
// no error here.  A failure leaves them for the next move, which finds them
// moved.
void deletePending(Connection& main, std::vector<int64_t> ids) {
  std::sort(ids.begin(), ids.end());
  std::vector<std::pair<int64_t, int64_t>> ranges;
  for (int64_t id : ids) {
    if (!ranges.empty() && ranges.back().second + 1 == id) {
      ranges.back().second = id;
    } else {
      ranges.emplace_back(id, id);
    }
  }
  main.drainCursors();
  std::string error;
  // The deletion need not reach the disk before the move returns: rows that
  // come back after a power loss are found moved by the next move, which
  // deletes them.  So it commits without waiting for the disk, and the next
  // commit that does takes it there too.
  static const std::string kSynchronous[] = {"PRAGMA synchronous = 0", "PRAGMA synchronous = 1",
                                             "PRAGMA synchronous = 2", "PRAGMA synchronous = 3"};
  int synchronous = -1;
  std::string ignored;
  run(main, "PRAGMA synchronous", {}, ignored, [&](sqlite3_stmt* st) { synchronous = sqlite3_column_int(st, 0); });
  const bool relaxed = synchronous > 1 && synchronous <= 3 && run(main, kSynchronous[1], {}, ignored) == SQLITE_DONE;
  const bool several = ranges.size() > 1;
  bool ok = !several || run(main, kBegin, {}, error) == SQLITE_DONE;
  for (size_t i = 0; ok && i < ranges.size(); ++i)
    ok = run(main, kDeletePending, {ranges[i].first, ranges[i].second}, error) == SQLITE_DONE;
  if (ok && several) ok = run(main, kCommit, {}, error) == SQLITE_DONE;
  if (relaxed) {
    std::string restoreError;
    if (run(main, kSynchronous[synchronous], {}, restoreError) != SQLITE_DONE)
      mm::log::write(mm::log::Level::Error, kTag, "cannot set the main file's synchronous mode back: " + restoreError);
  }
  if (ok) return;
  rollback(main);
  mm::log::write(mm::log::Level::Error, kTag,
                 "the records are in the platform file, but their pending rows could not be deleted (the next move "
                 "deletes them): " +
                     error);
}

// Moves BATCH in the platform file's transaction it holds (see the header).
// REQUIRES: TS holds the write turn and no transaction is open on its main
// connection; BATCH's rows were read while the main file's write lock was
// held, and the platform file's was taken before it was let go, so no other
// mover moved or forgot one of them since.
void moveRows(ThreadState& ts, PendingBatch& batch) {
  Connection& platform = *batch.platform;
  std::string error;
  std::set<int64_t> rows, moved;
  for (const PendingRecord& row : batch.rows) rows.insert(row.id);
  const bool earlier = batch.bound == 0 || *rows.begin() < batch.bound;
  if (!earlier) {
    // Only the commit's own records, which no mover saw yet; the moved ids
    // below them belong to rows that are gone.
    if (run(platform, kForgetMovedBelow, {batch.bound}, error) != SQLITE_DONE)
      return logStay("cannot forget the moved records: " + error);
  } else {
    // Records left pending: which of them are moved already (their pending
    // rows are to be deleted), and which moved ids below the bound belong to
    // rows that are gone.
    if (run(platform, kMovedIds, {}, error, [&](sqlite3_stmt* st) { moved.insert(sqlite3_column_int64(st, 0)); }) !=
        SQLITE_DONE)
      return logStay("cannot read the moved records: " + error);
    bool ok = true;
    for (auto it = moved.begin(); ok && batch.bound > 0 && it != moved.end() && *it < batch.bound; ++it)
      if (!rows.count(*it)) ok = run(platform, kForgetMoved, {*it}, error) == SQLITE_DONE;
    if (!ok) return logStay("cannot forget the moved records: " + error);
  }

  std::vector<int64_t> done;  // rows whose records the platform file holds
  for (const PendingRecord& row : batch.rows) {
    if (moved.count(row.id)) {
      done.push_back(row.id);
      continue;
    }
    if (row.unreadable) continue;
    const HeldRecord& record = row.record;
    if (!recordStatementAllowed(record.sql)) {
      mm::log::write(mm::log::Level::Error, record.tag.c_str(),
                     "pending record " + std::to_string(row.id) + " (" + record.what +
                         ") is not an INSERT of a record: it stays pending");
      continue;
    }
    if (run(platform, record.sql, record.params, error) != SQLITE_DONE || sqlite3_changes64(platform.db()) != 1) {
      mm::log::write(mm::log::Level::Error, record.tag.c_str(),
                     "failed to move the " + record.what + " to the platform file (it stays pending): " +
                         (error.empty() ? std::string("no row written") : error));
      error.clear();
      if (sqlite3_get_autocommit(platform.db())) return logStay("the platform file ended its transaction");
      continue;
    }
    if (run(platform, kInsertMoved, {row.id}, error) != SQLITE_DONE)
      return logStay("cannot note the moved record: " + error);
    done.push_back(row.id);
  }
  atRecordStep(fault::RecordStep::RecordsCopied);
  if (run(platform, kCommit, {}, error) != SQLITE_DONE) return logStay("the platform file did not commit: " + error);
  batch.platform = nullptr;
  atRecordStep(fault::RecordStep::PlatformCommitted);
  if (!done.empty()) deletePending(ts.main, std::move(done));
  atRecordStep(fault::RecordStep::PendingRemoved);
}

}  // namespace

int logRecordFailure(const HeldRecord& record, const SqlResult& r) {
  mm::log::write(mm::log::Level::Error, record.tag.c_str(),
                 "failed to write the " + record.what + ": " +
                     (r.error.empty() ? "no row written (code " + std::to_string(r.code) + ")" : r.error));
  return r.code == kOk ? kErrNoRowChanged : r.code;
}

PendingBatch::~PendingBatch() { endMove(); }

int holdPending(ThreadState& ts, std::vector<HeldRecord> records, PendingBatch& batch, std::string& error) {
  Connection& main = ts.main;
  main.drainCursors();
  std::vector<PendingRecord> own;
  own.reserve(records.size());
  for (HeldRecord& record : records) {
    SqlResult r;
    std::string why;
    if (!recordStatementAllowed(record.sql)) {
      r.code = kErrRefused;
      r.error = "not an INSERT of a record";
    } else if (faultFires(fault::FaultOn::PlatformWrite)) {
      r.code = kErrInjected;
      r.error = "injected platform-file write failure";
    } else if (const int rc = run(main, kInsertPending,
                                  {record.tag, record.what, record.sql, encodeValues(record.params)}, why, nullptr, 4);
               rc != SQLITE_DONE) {
      r.code = layerCode(rc);
      r.error = why;
    }
    if (r.code != kOk) {
      error = "cannot write the " + record.what + ": " + r.error;
      return logRecordFailure(record, r);
    }
    own.push_back(PendingRecord{sqlite3_last_insert_rowid(main.db()), std::move(record), false});
  }
  batch.rows.clear();
  batch.bound = own.empty() ? 0 : own.front().id;
  if (batch.bound > 0) {
    std::string why;
    if (run(main, kEarlierPending, {batch.bound}, why,
            [&](sqlite3_stmt* st) { batch.rows.push_back(readPending(st)); }) != SQLITE_DONE) {
      // Moved with a later move; meanwhile nothing is forgotten.
      mm::log::write(mm::log::Level::Error, kTag, "cannot read the records left pending: " + why);
      batch.rows.clear();
      batch.bound = 0;
    }
  }
  for (PendingRecord& row : own) batch.rows.push_back(std::move(row));
  // Taken before the main file's COMMIT lets its write lock go: no other
  // mover can move these rows before this one does.
  lockPlatform(ts, batch);
  atRecordStep(fault::RecordStep::PendingWritten);
  return kOk;
}

void movePending(ThreadState& ts, PendingBatch& batch) {
  atRecordStep(fault::RecordStep::MainCommitted);
  if (batch.platform != nullptr) moveRows(ts, batch);
  batch.endMove();
}

void PendingBatch::endMove() {
  if (platform != nullptr) rollback(*platform);
  platform = nullptr;
}

void moveStrandedRecords() {
  std::string error;
  Connection* main = open(Link::Main, error);
  if (main == nullptr) return logStay(error);
  bool any = false;
  if (run(*main, kAnyPending, {}, error, [&](sqlite3_stmt*) { any = true; }) != SQLITE_DONE)
    return logStay("cannot read the pending records: " + error);
  if (!any) return;
  ThreadState& ts = threadState();
  if (ts.takeWriterTurn(error) != kOk) return logStay(error);
  // Read under the main file's write lock, as a commit reads them.
  PendingBatch batch;
  int64_t highest = 0;
  if (run(*main, kBegin, {}, error) != SQLITE_DONE ||
      run(*main, kAllPending, {}, error, [&](sqlite3_stmt* st) {
        batch.rows.push_back(readPending(st));
        highest = sqlite3_column_int64(st, 5);
      }) != SQLITE_DONE) {
    logStay("cannot read the pending records: " + error);
    batch.rows.clear();
  }
  if (!batch.rows.empty()) {
    batch.bound = std::max(highest, batch.rows.back().id) + 1;
    lockPlatform(ts, batch);
  }
  rollback(*main);  // nothing was written
  if (batch.platform != nullptr) moveRows(ts, batch);
  batch.endMove();
  ts.handOnWriterTurn();
}

}  // namespace mm::db::detail
