// The process database, the connections of each thread and statement
// execution on SQLite.
#include "platform/db/Engine.h"
#include "platform/db/RowChangeHook.h"

#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/db/Cursor.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/FaultHook.h"
#include "platform/db/HostSettingCache.h"
#include "platform/db/LayerCounts.h"
#include "platform/log/LogSink.h"

namespace mm::db::detail {
namespace {

struct ProcessDb {
  std::mutex mutex;
  std::string path;
  // Why the process may not write the main file and the platform file
  // (empty: it may); a file it may not write is read as it is.
  std::string unwritable[2];
  bool open = false;
  int busyMs = 5000;
  std::shared_ptr<WriterQueue> writers;  // a new queue with every open
  std::atomic<uint64_t> generation{1};
};

ProcessDb& processDb() {
  static ProcessDb db;
  return db;
}

// The write queue of the process database; none while it is closed.
std::shared_ptr<WriterQueue> processWriters() {
  ProcessDb& p = processDb();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.writers;
}

// SQLite's page cache allocates the first pages of each new cache (every
// temporary b-tree of a sort, a DISTINCT or a window) as one block of 20
// pages; freed at the end of each statement, that block lands on top of the
// C heap, which the C library then gives back to the system, and the next
// call faults it in again (about 50 page faults per small procedure call).
// Without the bulk block each page is allocated as it is needed and stays in
// the heap's free lists.  Set before SQLite's first use in the process; when
// the host initialized SQLite already, SQLite refuses it and nothing changes.
// SQLite's memory statistics, which nothing reads, would take one process-wide
// lock for every allocation of every thread's connections.
[[maybe_unused]] const bool kSqliteConfigured = [] {
  sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  return true;
}();

int setError(SqlResult& out, int code, const std::string& text) {
  out.code = code;
  out.error = text;
  out.rows.clear();
  return code;
}

}  // namespace

// Steps a prepared statement to its end, keeping at most MAXROWS rows.  A
// write on the main file outside a transaction holds the write turn while it
// runs (it commits by itself at its end).
int stepToEnd(sqlite3* db, sqlite3_stmt* st, size_t maxRows, SqlResult& out) {
  out.rows.clear();
  out.changes = 0;
  ThreadState& ts = threadState();
  const bool ownTurn = db == ts.main.db() && ts.frames.empty() && !ts.turn && !sqlite3_stmt_readonly(st);
  if (ownTurn) {
    std::string error;
    if (int code = ts.takeWriterTurn(error); code != kOk) return setError(out, code, error);
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (maxRows == 0 || out.rows.size() < maxRows) {
      out.rows.push_back(readRow(st));
    } else if (sqlite3_stmt_readonly(st)) {
      break;  // a read may stop early; a write runs to its end
    }
  }
  if (ownTurn) ts.handOnWriterTurn();
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return setError(out, mapStepCode(rc, st), sqlite3_errmsg(db));
  // A read (most statements) is never one of the four.
  const bool dml = !sqlite3_stmt_readonly(st) && firstWordIs(sqlite3_sql(st), {"INSERT", "UPDATE", "DELETE", "REPLACE"});
  if (dml) out.changes = sqlite3_changes64(db);
  out.lastInsertId = sqlite3_last_insert_rowid(db);
  out.error.clear();
  if (sqlite3_column_count(st) > 0) {
    out.code = out.rows.empty() ? kNoData : kOk;
  } else {
    out.code = (dml && out.changes == 0) ? kNoData : kOk;
  }
  return out.code;
}

namespace {

std::atomic<uint64_t> g_busyWaits{0};
std::atomic<uint64_t> g_readingRequestWritesRefused{0};

// SQLite's busy handler under the busy time-out TIMEOUTMS: it sleeps as
// SQLite's own handler does (1, 2, 5, ... 100 ms, then 100 ms a try) until
// the time-out is spent, and counts each sleep (busyWaits(), LayerCounts.h),
// so a test can let another writer go on once a connection of ours waits
// for it.
int waitWhileBusy(void* timeoutMs, int count) {
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  static constexpr int kTotals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
  constexpr int kSteps = static_cast<int>(sizeof kDelays / sizeof kDelays[0]);
  const int timeout = static_cast<int>(reinterpret_cast<intptr_t>(timeoutMs));
  int delay = kDelays[kSteps - 1];
  int spent = kTotals[kSteps - 1] + delay * (count - (kSteps - 1));
  if (count < kSteps) {
    delay = kDelays[count];
    spent = kTotals[count];
  }
  if (spent + delay > timeout) {
    delay = timeout - spent;
    if (delay <= 0) return 0;
  }
  g_busyWaits.fetch_add(1, std::memory_order_relaxed);
  sqlite3_sleep(delay);
  return 1;
}

}  // namespace

void waitWhenBusy(sqlite3* db, int busyMs) {
  sqlite3_busy_handler(db, waitWhileBusy, reinterpret_cast<void*>(static_cast<intptr_t>(busyMs)));
}

namespace {

// A connection to PATH with FLAGS, or, when the process may not write it
// (ASITIS), one that reads it as it is and writes nothing beside it.
sqlite3* openConnection(const std::string& path, int flags, bool asItIs, int busyMs, std::string& error) {
  sqlite3* db = nullptr;
  int rc = asItIs ? openAsItIs(path, &db, SQLITE_OPEN_NOMUTEX)
                  : sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = registerHostSettingFunction(db);
  if (rc != SQLITE_OK) {
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return nullptr;
  }
  waitWhenBusy(db, busyMs);
  return db;
}

constexpr const char* kReadingBodyRefusal = "a write in a body that only reads is refused";
constexpr const char* kReadingRequestRefusal = "a write of a request registered as reading is refused";
// The text of a constraint abort the test hook injects (FaultHook.h): the
// statement does not run, the transaction stays open, as after a trigger's
// RAISE(ABORT).
constexpr const char* kInjectedConstraint = "injected constraint failed";

// True when ST writes rows or the schema: a statement that is not read-only
// and controls no transaction (BEGIN IMMEDIATE, which SQLite counts as a
// write, opens one).
bool writesRows(sqlite3_stmt* st) {
  return !sqlite3_stmt_readonly(st) &&
         !firstWordIs(sqlite3_sql(st), {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"});
}

// Why the statement ST, which writes or begins or ends a transaction
// (StatementCache::Lease::drains), may not run on CONN, or null when it may:
// in a body that only reads nothing of the kind runs on the thread's write
// connection; in a request registered as reading no statement that writes
// rows does (a savepoint of a caller's transaction around it still ends).
// A reading request's refused write is counted and logged: it fails the
// request, and the registration that let it run is wrong.
const char* writeRefusal(const ThreadState& ts, const Connection& conn, sqlite3_stmt* st) {
  // The layer's own begin of a request's transaction or snapshot may come
  // at a reading body's first statement.
  if (&conn != &ts.main || ts.layerStatement) return nullptr;
  if (ts.readingBodies > 0) return kReadingBodyRefusal;
  if (!readingRequestOn(ts, conn) || !writesRows(st)) return nullptr;
  g_readingRequestWritesRefused.fetch_add(1, std::memory_order_relaxed);
  mm::log::write(mm::log::Level::Error, "mm::db::RequestTranScope",
                 std::string(kReadingRequestRefusal) + ": " + std::string(sqlite3_sql(st)).substr(0, 120));
  // The request meant to change a row and could not: it cannot end as a success.
  noteStatementFailure(kReadingRequestRefusal, true);
  return kReadingRequestRefusal;
}

// Counts a read transaction that ST begins on CONN: a statement that reads
// or writes while the connection has none open, but not a deferred BEGIN,
// which opens one only at the next statement's first read.
void noteReadTransaction(ThreadState& ts, const Connection& conn, sqlite3_stmt* st) {
  if (&conn == &ts.platform || sqlite3_txn_state(conn.db(), nullptr) != SQLITE_TXN_NONE) return;
  if (sqlite3_stmt_readonly(st) && firstWordIs(sqlite3_sql(st), {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"}))
    return;
  ++ts.readTransactions;
}

// True when the thread believes it holds a transaction on CONN but SQLite
// already rolled it back by itself (disk full, I/O error, out of memory).
// Running on would commit each later statement alone and lose the
// all-or-nothing promise, so such statements are refused.
bool transactionLost(Connection& conn) {
  ThreadState& ts = threadState();
  return &conn == &ts.main && !ts.frames.empty() && sqlite3_get_autocommit(conn.db());
}

}  // namespace

void setProcessDatabase(const std::string& path, int busyTimeoutMs, const std::string& mainUnwritable,
                        const std::string& platformUnwritable) {
  ProcessDb& p = processDb();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.path = path;
  p.unwritable[0] = mainUnwritable;
  p.unwritable[1] = platformUnwritable;
  p.busyMs = busyTimeoutMs;
  p.writers = std::make_shared<WriterQueue>(busyTimeoutMs);
  p.open = true;
  p.generation.fetch_add(1);
}

void clearProcessDatabase() {
  ProcessDb& p = processDb();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.path.clear();
    p.unwritable[0].clear();
    p.unwritable[1].clear();
    p.writers.reset();
    p.open = false;
    p.generation.fetch_add(1);
  }
  if (ThreadState* ts = threadStateIfAlive()) ts->closeAll(kErrReopened);
}

bool processDatabase(std::string& path) {
  ProcessDb& p = processDb();
  std::lock_guard<std::mutex> lock(p.mutex);
  path = p.path;
  return p.open;
}

bool processDatabaseUnwritable(DbFile file, std::string& why) {
  ProcessDb& p = processDb();
  std::lock_guard<std::mutex> lock(p.mutex);
  const int index = file == DbFile::Main ? 0 : 1;
  if (!p.open || p.unwritable[index].empty()) return false;
  why = (index == 0 ? p.path : p.path + ".platform") + " " + p.unwritable[index];
  return true;
}

bool processDatabaseUnwritable(std::string& why) {
  return processDatabaseUnwritable(DbFile::Main, why) || processDatabaseUnwritable(DbFile::Platform, why);
}

uint64_t databaseGeneration() { return processDb().generation.load(); }

size_t writersWaiting() {
  const std::shared_ptr<WriterQueue> writers = processWriters();
  return writers ? writers->waiting() : 0;
}

WriterTurnCounts writerTurnCounts() {
  const std::shared_ptr<WriterQueue> writers = processWriters();
  if (!writers) return {};
  return {writers->handedToWaiters(), writers->overtaken(), writers->taken()};
}

void Connection::drainCursors() {
  for (const std::shared_ptr<CursorState>& cursor : m_cursors) {
    // A cursor nobody holds any more (dropped on another thread) just ends.
    if (cursor.use_count() == 1) {
      cursor->releaseStatement();
    } else {
      cursor->readAhead();
    }
  }
  m_cursors.clear();
}

void Connection::removeCursor(const CursorState* cursor) {
  for (auto it = m_cursors.begin(); it != m_cursors.end(); ++it) {
    if (it->get() == cursor) {
      m_cursors.erase(it);
      return;
    }
  }
}

const ScriptPlan& Connection::plan(const std::string& sql) {
  auto found = m_plans.find(sql);
  if (found != m_plans.end()) return found->second;
  ScriptPlan plan;
  const char* next = sql.c_str();
  while (next && *next) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, next, -1, &st, &tail) != SQLITE_OK) {
      // Names something an earlier statement creates: run the rest as it stands.
      plan.rest = next;
      plan.writes = true;
      break;
    }
    if (st == nullptr) break;  // only blanks or comments were left
    plan.statements.emplace_back(next, static_cast<size_t>(tail - next));
    if (!sqlite3_stmt_readonly(st)) plan.writes = true;
    sqlite3_finalize(st);
    next = tail;
  }
  return m_plans.emplace(sql, std::move(plan)).first->second;
}

int Connection::stepOwn(sqlite3_stmt*& st, const char* sql) {
  if (st == nullptr) {
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc;
}

void Connection::close(int cause) {
  // Open cursors keep what they had to read, as a write would leave them;
  // at the thread's end (CAUSE 0) nobody reads them any more.
  if (cause != kOk) drainCursors();
  for (const std::shared_ptr<CursorState>& cursor : m_cursors) cursor->releaseStatement();
  m_cursors.clear();
  m_plans.clear();
  m_cache.clear();
  sqlite3_finalize(m_beginRead);
  sqlite3_finalize(m_commitRead);
  m_beginRead = m_commitRead = nullptr;
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
}

// The main connection closes first, rolling back what is open, and only then
// is the write turn handed on; nobody reads the thread's cursors any more.
ThreadState::~ThreadState() {
  main.close(kOk);
  dropFramesFrom(0, kErrReopened);
}

void ThreadState::closeAll(int cause) {
  main.close(cause);  // rolls back what is open before the frames hand the turn on
  snapshot = false;
  dropFramesFrom(0, cause);
  platform.close(cause);
  for (const std::unique_ptr<ReadLink>& link : readLinks) {
    link->conn.close(cause);
    link->snapshot = false;
  }
}

void ThreadState::dropFramesFrom(size_t first, int cause) {
  for (size_t i = first; i < frames.size(); ++i) {
    TranState& state = *frames[i].state;
    state.endedCode.store(cause);
    state.bits.fetch_and(~4);
    state.owner.store(nullptr);
  }
  popFrames(first);
}

void ThreadState::popFrames(size_t first) {
  if (first < frames.size()) frames.resize(first);
  if (frames.empty()) handOnWriterTurn();
}

int ThreadState::takeWriterTurn(std::string& error) {
  if (turn) return kOk;
  if (!writers || !writers->take()) {
    error = writers ? "the write turn stayed with another thread of this process for the whole busy time-out (" +
                          std::to_string(writers->timeoutMs()) + " ms)"
                    : "no database is open";
    return writers ? kErrBusy : kErrNotOpen;
  }
  turn = writers;
  return kOk;
}

void ThreadState::handOnWriterTurn() {
  if (!turn) return;
  turn->handOn();
  turn.reset();
}

Connection* ThreadState::find(sqlite3* db) {
  if (db == nullptr) return nullptr;
  if (db == main.db()) return &main;
  if (db == platform.db()) return &platform;
  for (const std::unique_ptr<ReadLink>& link : readLinks) {
    if (db == link->conn.db()) return &link->conn;
  }
  return nullptr;
}

ReadLink& ThreadState::lendReadLink() {
  for (const std::unique_ptr<ReadLink>& link : readLinks) {
    if (!link->lent) {
      link->lent = true;
      return *link;
    }
  }
  readLinks.push_back(std::make_unique<ReadLink>());
  readLinks.back()->lent = true;
  return *readLinks.back();
}

namespace {

// The thread's state, held through plain thread-locals that stay valid for
// the thread's whole life: code that runs after the thread's own end (the
// destructors of statics at exit, on the main thread) finds no state rather
// than a destroyed one.
thread_local ThreadState* t_state = nullptr;
thread_local bool t_ended = false;

struct StateOwner {
  ~StateOwner() {
    ThreadState* state = t_state;
    t_state = nullptr;
    t_ended = true;
    delete state;
  }
};

}  // namespace

ThreadState& threadState() {
  if (t_state) return *t_state;
  if (!t_ended) {
    thread_local StateOwner owner;
    static_cast<void>(owner);
  }
  // After the thread's end a fresh state serves what still runs (it holds
  // nothing that needs closing unless that code opens a connection again).
  t_state = new ThreadState;
  return *t_state;
}

ThreadState* threadStateIfAlive() { return t_state; }

namespace {

// The thread's state, its connections closed first when the process
// database changed since they were opened.
ThreadState& currentThreadState() {
  ThreadState& ts = threadState();
  const uint64_t generation = processDb().generation.load();
  if (ts.generation != generation) {
    ts.closeAll(kErrReopened);
    ts.generation = generation;
  }
  return ts;
}

}  // namespace

Connection* open(Link link, std::string& error) {
  ThreadState& ts = currentThreadState();
  Connection& conn = link == Link::Platform ? ts.platform : ts.main;
  return openOn(conn, link, error) ? &conn : nullptr;
}

bool openOn(Connection& conn, Link link, std::string& error) {
  if (conn.db()) return true;
  ProcessDb& p = processDb();
  std::string path;
  int busyMs;
  bool asItIs;
  std::shared_ptr<WriterQueue> writers;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.open) {
      error = "no database is open";
      return false;
    }
    path = link == Link::Platform ? p.path + ".platform" : p.path;
    asItIs = !p.unwritable[link == Link::Platform ? 1 : 0].empty();
    busyMs = p.busyMs;
    writers = p.writers;
  }
  int flags = link == Link::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  sqlite3* db = openConnection(path, flags, asItIs, busyMs, error);
  if (db == nullptr) return false;
  if (link != Link::ReadOnly) installRowChangeHook(db, link == Link::Main);
  conn.adopt(db);
  if (link == Link::Main) threadState().writers = std::move(writers);
  return true;
}

void adoptThreadConnections(sqlite3* main, sqlite3* platform) {
  ThreadState& ts = currentThreadState();
  std::shared_ptr<WriterQueue> writers;
  {
    ProcessDb& p = processDb();
    std::lock_guard<std::mutex> lock(p.mutex);
    writers = p.writers;
  }
  for (const auto& [conn, db] : {std::pair<Connection*, sqlite3*>{&ts.main, main}, {&ts.platform, platform}}) {
    if (db == nullptr) continue;
    // A connection without the host setting function is one open() would
    // not have made: it closes, and the thread's first statement opens one.
    if (conn->db() != nullptr || registerHostSettingFunction(db) != SQLITE_OK) {
      sqlite3_close_v2(db);
      continue;
    }
    installRowChangeHook(db, conn == &ts.main);
    conn->adopt(db);
    if (conn == &ts.main) ts.writers = writers;
  }
}

sqlite3* connection(DbFile file, std::string& error) {
  Connection* conn = open(file == DbFile::Main ? Link::Main : Link::Platform, error);
  return conn ? conn->db() : nullptr;
}

int mapCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: return kOk;
    case SQLITE_ROW: return kOk;
    case SQLITE_DONE: return kNoData;
    case SQLITE_CONSTRAINT: return kErrConstraint;
    case SQLITE_READONLY: return kErrWrongConnection;
    default: break;
  }
  // The database itself failed: the request it serves may not keep its
  // writes.  A damaged file (malformed pages, not a database) fails what it
  // read too: the request cannot end as a success.
  noteStatementFailure(sqlite3_errstr(rc), (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB);
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? kErrBusy : kErrStatement;
}

int mapStepCode(int rc, sqlite3_stmt* st) {
  const int code = mapCode(rc);
  if (code != kOk && code != kNoData && code != kErrConstraint && code != kErrWrongConnection && st != nullptr &&
      writesRows(st))
    noteStatementFailure(sqlite3_errstr(rc), true);
  return code;
}

int prepareLease(Connection& conn, const std::string& sql, StatementCache::Lease& lease, std::string& error,
                 bool readsOnly, StatementCache::Hint* hint) {
  ThreadState& ts = threadState();
  // A request's statement runs inside its transaction or its snapshot.
  if (int code = enterRequestStatement(ts, conn, error); code != kOk) return code;
  if (transactionLost(conn)) {
    error = "the database rolled the open transaction back; statement refused";
    return kErrTranEnded;
  }
  int rc = conn.cache().acquire(conn.db(), sql, lease, hint);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(conn.db());
    return mapCode(rc);
  }
  auto refuse = [&](int code, const std::string& text) {
    conn.cache().release(lease);
    error = text;
    return code;
  };
  if (lease.stmt == nullptr) return refuse(kErrRefused, "empty statement");
  if (lease.trailing) return refuse(kErrRefused, "more than one statement");
  {
    std::string stopped;
    if (const int code = refuseStoppedWrite(ts, conn, lease.stmt, stopped); code != kOk) return refuse(code, stopped);
  }
  if (lease.drains) {
    if (const char* refusal = writeRefusal(ts, conn, lease.stmt)) return refuse(kErrWrongConnection, refusal);
  }
  if (readsOnly && (!sqlite3_stmt_readonly(lease.stmt) || !firstWordIs(sql.c_str(), {"SELECT", "WITH", "VALUES"}))) {
    return refuse(kErrWrongConnection, "a write through a read-only session is refused");
  }
  return kOk;
}

int startLease(Connection& conn, StatementCache::Lease& lease, bool counted, std::string& error) {
  if (counted) beforeStatement();
  if (counted && faultFires(fault::FaultOn::Statement)) {
    const bool writes = writesRows(lease.stmt);
    conn.cache().release(lease);
    error = "injected statement failure";
    noteStatementFailure(error, writes);
    return kErrInjected;
  }
  if (lease.drains) conn.drainCursors();
  ThreadState& ts = threadState();
  // A request's write with no transaction open opens it (RequestTran.h).
  if (&conn == &ts.main && writesRows(lease.stmt)) {
    if (int code = openRequestTranIfDue(ts, conn, error); code != kOk) {
      conn.cache().release(lease);
      return code;
    }
    if (counted && faultFires(fault::FaultOn::Constraint)) {
      conn.cache().release(lease);
      error = kInjectedConstraint;
      return kErrConstraint;
    }
  }
  noteReadTransaction(ts, conn, lease.stmt);
  return kOk;
}

int prepareBound(Connection& conn, const std::string& sql, const std::vector<SqlValue>& positional,
                 const NamedParams& named, bool counted, StatementCache::Lease& lease, std::string& error, Fit fit,
                 bool readsOnly, StatementCache::Hint* hint) {
  int code = prepareLease(conn, sql, lease, error, readsOnly, hint);
  if (code != kOk) return code;
  auto refuse = [&](int code, const std::string& text) {
    conn.cache().release(lease);
    error = text;
    return code;
  };
  sqlite3_stmt* st = lease.stmt;
  int count = sqlite3_bind_parameter_count(st);
  if (fit == Fit::Prefix) {
    if (static_cast<size_t>(count) > positional.size()) {
      return refuse(kErrRefused, "parameter " + std::to_string(count) + " has no input (" +
                                     std::to_string(positional.size()) + " given)");
    }
    for (int i = 0; i < count; ++i) bindValue(st, i + 1, positional[static_cast<size_t>(i)]);
  } else if (named.empty()) {
    if (static_cast<size_t>(count) != positional.size()) {
      return refuse(kErrRefused, "statement takes " + std::to_string(count) + " parameters, " +
                                     std::to_string(positional.size()) + " given");
    }
    for (int i = 0; i < count; ++i) bindValue(st, i + 1, positional[static_cast<size_t>(i)]);
  } else {
    if (static_cast<size_t>(count) != named.size()) {
      return refuse(kErrRefused, "statement takes " + std::to_string(count) + " parameters, " +
                                     std::to_string(named.size()) + " given");
    }
    int index = 0;
    for (const auto& [name, value] : named) {
      if (fit == Fit::InOrder) {
        ++index;
      } else if ((index = sqlite3_bind_parameter_index(st, name.c_str())) == 0) {
        return refuse(kErrRefused, "no parameter " + name);
      }
      bindValue(st, index, value);
    }
  }
  return startLease(conn, lease, counted, error);
}

int runStatement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional,
                 const NamedParams& named, size_t maxRows, bool counted, SqlResult& out) {
  Connection* conn = threadState().find(db);
  if (conn == nullptr) return setError(out, kErrMisuse, "not a connection of this thread");
  StatementCache::Lease lease;
  std::string error;
  int code = prepareBound(*conn, sql, positional, named, counted, lease, error);
  if (code != kOk) return setError(out, code, error);
  code = stepToEnd(db, lease.stmt, maxRows, out);
  conn->cache().release(lease);
  return code;
}

int runScript(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional, size_t maxRows,
              bool counted, SqlResult& out) {
  Connection* conn = threadState().find(db);
  if (conn == nullptr) return setError(out, kErrMisuse, "not a connection of this thread");
  ThreadState& ts = threadState();
  std::string entered;
  if (int code = enterRequestStatement(ts, *conn, entered); code != kOk) return setError(out, code, entered);
  if (transactionLost(*conn)) return setError(out, kErrTranEnded, "the database rolled the open transaction back; statement refused");
  conn->drainCursors();
  const char* next = sql.c_str();
  bool ranAny = false;
  while (next && *next) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, next, -1, &st, &tail);
    if (rc != SQLITE_OK) return setError(out, mapCode(rc), sqlite3_errmsg(db));
    next = tail;
    if (st == nullptr) break;  // only blanks or comments were left
    struct Finalize {
      sqlite3_stmt* st;
      ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    if (!sqlite3_stmt_readonly(st) || endsReadSnapshot(sqlite3_sql(st))) {
      if (const char* refusal = writeRefusal(ts, *conn, st)) return setError(out, kErrWrongConnection, refusal);
    }
    if (conn == &ts.main && writesRows(st)) {
      std::string error;
      if (int code = openRequestTranIfDue(ts, *conn, error); code != kOk) return setError(out, code, error);
      if (counted && faultFires(fault::FaultOn::Constraint)) return setError(out, kErrConstraint, kInjectedConstraint);
    }
    int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
      if (static_cast<size_t>(i) > positional.size()) {
        return setError(out, kErrRefused, "parameter " + std::to_string(i) + " has no input (" +
                                              std::to_string(positional.size()) + " given)");
      }
      bindValue(st, i, positional[static_cast<size_t>(i - 1)]);
    }
    if (counted) beforeStatement();
    if (counted && faultFires(fault::FaultOn::Statement)) {
      noteStatementFailure("injected statement failure", writesRows(st));
      return setError(out, kErrInjected, "injected statement failure");
    }
    noteReadTransaction(ts, *conn, st);
    int code = stepToEnd(db, st, maxRows, out);
    if (code != kOk && code != kNoData) return code;
    ranAny = true;
  }
  if (!ranAny) return setError(out, kErrRefused, "empty statement");
  return out.code;
}

std::string describe(int code, const std::string& detail) {
  std::string text = resultText(code);
  if (!detail.empty()) text += ": " + detail;
  return text;
}

}  // namespace mm::db::detail

namespace mm::db {

uint64_t readTransactionsBegun() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr ? ts->readTransactions : 0;
}

uint64_t busyWaits() { return detail::g_busyWaits.load(std::memory_order_relaxed); }

uint64_t readingRequestWritesRefused() { return detail::g_readingRequestWritesRefused.load(std::memory_order_relaxed); }

}  // namespace mm::db
