// The row-change hook and the guard's notes (RowChangeHook.h).
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "platform/db/RowChangeHook.h"

#include <strings.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/db/Cursor.h"
#include "platform/db/Engine.h"
#include "platform/db/HookSlot.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace {

// The context the hook is installed with on a connection to the main file;
// null on one to the platform file.
char g_mainFileMark;

std::atomic<const RowGuard*> g_guard{nullptr};
HookSlot<ChainedRowHook> g_chained;
std::atomic<uint64_t> g_refusals{0};
std::atomic<int> g_suspended{0};
// The tables of tests' own (test::TestOwnTables), each with its scopes; a
// function's static, as a test may declare them before main.
struct TestTables {
  std::mutex mutex;
  std::map<std::string, int, std::less<>> scopes;
};

TestTables& testTables() {
  static TestTables tables;
  return tables;
}

bool testOwnTable(const char* table) {
  TestTables& t = testTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  return !t.scopes.empty() && t.scopes.count(std::string_view(table)) > 0;
}
std::mutex g_lastMutex;
std::string g_lastRefusal;

// A row the turn wrote, as its first write found it.
struct Note {
  bool wasPresent = false;
  SqlRow before;
};

// The calling thread's guarded request: its user, the rows its open turn
// noted, the entities it inserted, and the guard's refusal.
struct GuardedRequest {
  bool guarded = false;
  unsigned long user = 0;
  std::map<std::pair<std::string, int64_t>, Note> rows;
  CreatedEntities created;
  std::string refusal;
};

GuardedRequest& request() {
  thread_local GuardedRequest r;
  return r;
}

thread_local bool t_asking = false;

// Marks the calling thread as asking the guard while one is alive.
class AskingScope {
 public:
  AskingScope() { t_asking = true; }
  ~AskingScope() { t_asking = false; }
  AskingScope(const AskingScope&) = delete;
  AskingScope& operator=(const AskingScope&) = delete;
};

// Notes the row TABLE/OLDKEY (NEWKEY) of a write of DB, when DB is the
// thread's write connection of a guarded request that is not undoing work
// and the guard watches TABLE.
void note(sqlite3* db, int op, const char* table, sqlite3_int64 oldKey, sqlite3_int64 newKey) {
  GuardedRequest& r = request();
  if (!r.guarded || g_suspended.load(std::memory_order_relaxed) > 0) return;
  const RowGuard* guard = g_guard.load(std::memory_order_acquire);
  if (guard == nullptr) return;
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  if (ts == nullptr || ts->requestScopes == 0 || ts->main.db() != db || ts->undoing || ts->undoingScopes > 0) return;
  if (std::strncmp(table, "sqlite_", 7) == 0 || !guard->watches(table) || testOwnTable(table)) return;
  if (op == SQLITE_INSERT) {
    r.rows.try_emplace({table, newKey});
    return;
  }
  const auto [at, added] = r.rows.try_emplace({table, oldKey});
  if (added) {
    at->second.wasPresent = true;
    const int count = sqlite3_preupdate_count(db);
    at->second.before.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      sqlite3_value* v = nullptr;
      at->second.before.push_back(sqlite3_preupdate_old(db, i, &v) == SQLITE_OK && v ? valueOf(v) : nullptr);
    }
  }
  // An update that moves the row to another row id writes that one too.
  if (op == SQLITE_UPDATE && newKey != oldKey) r.rows.try_emplace({table, newKey});
}

void onPreUpdate(void* context, sqlite3* db, int op, const char* schema, const char* table, sqlite3_int64 oldKey,
                 sqlite3_int64 newKey) {
  if (context == &g_mainFileMark && std::strcmp(schema, "main") == 0) note(db, op, table, oldKey, newKey);
  g_chained.call(db, op, schema, table, oldKey, newKey);
}

const SqlValue* lookUp(const std::vector<std::string>& columns, const SqlRow& values, std::string_view column) {
  for (size_t i = 0; i < columns.size() && i < values.size(); ++i)
    if (columns[i].size() == column.size() && strncasecmp(columns[i].c_str(), column.data(), column.size()) == 0)
      return &values[i];
  return nullptr;
}

// Runs SQL with PARAMS on CONN, keeping the rows (and, when COLUMNS is
// given, the result's column names).  The statement comes from the
// connection's cache, where it stays for the next turn: the guard reads the
// same few statements at every commit.  Nothing else of the layer is
// touched (no fault hook, no count, no transaction taken).
SqlResult runOn(detail::Connection& conn, const std::string& sql, const std::vector<SqlValue>& params,
                std::vector<std::string>* columns = nullptr) {
  SqlResult out;
  detail::StatementCache::Lease lease;
  if (conn.cache().acquire(conn.db(), sql, lease, nullptr) != SQLITE_OK || lease.stmt == nullptr) {
    out.code = kErrStatement;
    out.error = sqlite3_errmsg(conn.db());
    if (lease.stmt != nullptr) conn.cache().release(lease);
    return out;
  }
  sqlite3_stmt* st = lease.stmt;
  for (size_t i = 0; i < params.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    if (const auto* n = std::get_if<int64_t>(&params[i])) sqlite3_bind_int64(st, at, *n);
    else if (const auto* d = std::get_if<double>(&params[i])) sqlite3_bind_double(st, at, *d);
    else if (const auto* s = std::get_if<std::string>(&params[i]))
      sqlite3_bind_text(st, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(st, at);
  }
  if (columns != nullptr)
    for (int i = 0; i < sqlite3_column_count(st); ++i) columns->emplace_back(sqlite3_column_name(st, i));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) out.rows.push_back(detail::readRow(st));
  if (rc != SQLITE_DONE) {
    out.code = kErrStatement;
    out.error = sqlite3_errmsg(conn.db());
  } else if (out.rows.empty()) {
    out.code = kNoData;
  }
  conn.cache().release(lease);
  return out;
}

}  // namespace

SqlValue valueOf(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    case SQLITE_NULL: return nullptr;
    default: {
      const auto* text = static_cast<const char*>(sqlite3_value_blob(value));
      return std::string(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value)));
    }
  }
}

const SqlValue* ChangedRow::value(std::string_view column) const {
  return isPresent ? lookUp(columns, after, column) : wasPresent ? lookUp(columns, before, column) : nullptr;
}

const SqlValue* ChangedRow::valueBefore(std::string_view column) const {
  return wasPresent ? lookUp(columns, before, column) : nullptr;
}

std::set<std::string> ChangedRow::changedColumns() const {
  std::set<std::string> out;
  if (!wasPresent || !isPresent) return out;
  for (size_t i = 0; i < columns.size() && i < before.size() && i < after.size(); ++i)
    if (!(before[i] == after[i])) out.insert(columns[i]);
  return out;
}

void setRowGuard(const RowGuard* guard) { g_guard.store(guard, std::memory_order_release); }

void guardRequestRows(unsigned long user) {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  GuardedRequest& r = request();
  if (ts == nullptr || ts->requestScopes == 0 || ts->requestAccess != RequestAccess::Writes || r.guarded) return;
  r.guarded = true;
  r.user = user;
}

std::optional<unsigned long>& startedUser() {
  thread_local std::optional<unsigned long> user;
  return user;
}

void setStartedRequestUser(std::optional<unsigned long> user) { startedUser() = user; }

void guardStartedRequestRows() {
  if (const std::optional<unsigned long> user = startedUser()) guardRequestRows(*user);
}

std::string rowGuardRefusal() { return request().refusal; }

uint64_t rowGuardRefusals() { return g_refusals.load(); }

std::string lastRowGuardRefusal() {
  std::lock_guard<std::mutex> lock(g_lastMutex);
  return g_lastRefusal;
}

SqlResult readInTurn(const std::string& sql, const std::vector<SqlValue>& params) {
  detail::ThreadState* ts = detail::threadStateIfAlive();
  if (ts == nullptr || ts->main.db() == nullptr) {
    SqlResult out;
    out.code = kErrStatement;
    out.error = "no write connection is open";
    return out;
  }
  return runOn(ts->main, sql, params);
}

bool rowGuardAsking() { return t_asking; }

std::string askGuardOfCall(const std::string& call, const CallQuestion& ask) {
  detail::ThreadState* ts = detail::threadStateIfAlive();
  const GuardedRequest& r = request();
  if (ts == nullptr || !r.guarded || ts->requestScopes == 0 || !ts->grantWithdrawn.empty() || g_suspended.load() > 0)
    return {};
  bool decided = true;
  std::string refusal;
  {
    const AskingScope asking;
    std::vector<ChangedRow> inserted;
    for (const auto& [key, noted] : r.rows) {
      if (noted.wasPresent) continue;
      ChangedRow row;
      row.table = key.first;
      row.rowid = key.second;
      const SqlResult now =
          runOn(ts->main, "SELECT * FROM \"" + row.table + "\" WHERE rowid = ?1", {row.rowid}, &row.columns);
      if (!now.ok() || now.rows.empty()) continue;
      row.isPresent = true;
      row.after = now.rows.front();
      inserted.push_back(std::move(row));
    }
    refusal = ask(r.user, r.created, inserted, decided);
  }
  if (refusal.empty()) return {};
  if (decided) {
    g_refusals.fetch_add(1);
    std::lock_guard<std::mutex> lock(g_lastMutex);
    g_lastRefusal = call + ": " + refusal;
  }
  mm::log::write(mm::log::Level::Error, "mm::db::RowGuard", "the call " + call + " is refused: " + refusal);
  // The request acts no further: it is stopped as when a right it was
  // granted is withdrawn; what its open turn holds is undone by its failure
  // handling.
  std::string ignored;
  detail::stopForWithdrawnGrant(*ts, decided ? Regrant::Withdrawn : Regrant::Unread, refusal, ignored);
  return refusal;
}

void setChainedRowHook(ChainedRowHook hook, void* context) { g_chained.set(hook, context); }

namespace test {

RowGuardSuspended::RowGuardSuspended() { g_suspended.fetch_add(1); }
RowGuardSuspended::~RowGuardSuspended() { g_suspended.fetch_sub(1); }

TestOwnTables::TestOwnTables(std::set<std::string> tables) : tables_(std::move(tables)) {
  TestTables& t = testTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const std::string& table : tables_) ++t.scopes[table];
}

TestOwnTables::~TestOwnTables() {
  TestTables& t = testTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const std::string& table : tables_)
    if (--t.scopes[table] == 0) t.scopes.erase(table);
}

}  // namespace test

namespace detail {

void installRowChangeHook(sqlite3* db, bool mainFile) {
  sqlite3_preupdate_hook(db, onPreUpdate, mainFile ? &g_mainFileMark : nullptr);
}

std::string askRowGuard(ThreadState& ts) {
  GuardedRequest& r = request();
  const RowGuard* guard = g_guard.load(std::memory_order_acquire);
  if (!r.guarded || guard == nullptr || r.rows.empty()) return {};
  const AskingScope asking;
  std::vector<ChangedRow> changed;
  changed.reserve(r.rows.size());
  std::string refusal;
  for (const auto& [key, noted] : r.rows) {
    ChangedRow row;
    row.table = key.first;
    row.rowid = key.second;
    row.wasPresent = noted.wasPresent;
    row.before = noted.before;
    const SqlResult now =
        runOn(ts.main, "SELECT * FROM \"" + row.table + "\" WHERE rowid = ?1", {row.rowid}, &row.columns);
    if (!now.ok()) {
      refusal = "the rows the request changed could not be read back (" + row.table + "): " + now.error;
      break;
    }
    row.isPresent = !now.rows.empty();
    if (row.isPresent) row.after = now.rows.front();
    // What a savepoint's rollback undid reads back as it was.
    if (row.wasPresent == row.isPresent && (!row.isPresent || row.before == row.after)) continue;
    changed.push_back(std::move(row));
  }
  std::string refused = "the rows read back";
  if (refusal.empty() && !changed.empty()) refusal = guard->ask(changed, r.user, r.created, refused);
  if (refusal.empty()) return {};
  if (!refused.empty()) {
    g_refusals.fetch_add(1);
    std::lock_guard<std::mutex> lock(g_lastMutex);
    g_lastRefusal = refused + ": " + refusal;
  }
  mm::log::write(mm::log::Level::Error, "mm::db::RowGuard",
                 "the request's changes are refused" + (refused.empty() ? std::string() : " at " + refused) + ": " +
                     refusal);
  // A refusal that decided nothing fails the commit as a database failure.
  if (r.refusal.empty() && !refused.empty()) r.refusal = refusal;
  return refusal;
}

void forgetTurnRows() { request().rows.clear(); }

void forgetGuardedRequest() {
  GuardedRequest& r = request();
  r.guarded = false;
  r.user = 0;
  r.rows.clear();
  r.created.clear();
  r.refusal.clear();
}

}  // namespace detail

}  // namespace mm::db
