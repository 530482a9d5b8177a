// The registry of procedure and query bodies, filled first from the SQL files
// compiled into the library.
#include "platform/db/BodyRegistry.h"

#include <map>
#include <mutex>

#include "platform/db/Cursor.h"
#include "platform/db/DBtran.h"
#include "platform/db/EmbeddedSql.h"
#include "platform/db/Engine.h"
#include "platform/db/NativeBody.h"

namespace mm::db {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, Body> bodies;

  Registry() {
    for (auto list : {detail::procedureSql(), detail::querySql()}) {
      for (size_t i = 0; i < list.count; ++i) bodies[list.items[i].name].sql = list.items[i].text;
    }
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

// Runs WORK whole or not at all: in a savepoint of the thread's open
// transaction, or in a BEGIN IMMEDIATE of its own when none is open.  Its
// writes are kept when it returns 0 or 100 and undone for any other code,
// which is returned unchanged (WORK sets ERROR); a failed commit undoes them
// too.  An exception leaves through the DBtran, which rolls back.
template <typename Work>
int wholeOrNothing(Work work, std::string& error) {
  DBtran whole;
  int code = whole.startTran();
  if (code != kOk) {
    error = whole.getErrorStr(code);
    return code;
  }
  code = work();
  if (code != kOk && code != kNoData) {
    whole.rollbackTran();
    return code;
  }
  int committed = whole.commitTran();
  if (committed != kOk) {
    error = whole.getErrorStr(committed);
    return committed;
  }
  return code;
}

// Runs WORK, a reading body, with every write of the thread's write
// connection refused (kErrWrongConnection, by the statement layer): inside
// the thread's open transaction it sees that transaction's writes; outside
// one each statement reads on its own.  Nothing is set on the connection, so
// the statements open on it (the rows of a read that runs the body for each
// of them) go on as they were.  An exception leaves the count as it found it.
template <typename Work>
int readingOnly(Work work) {
  struct Depth {
    detail::ThreadState& ts = detail::threadState();
    Depth() { ++ts.readingBodies; }
    ~Depth() { --ts.readingBodies; }
  } depth;
  return work();
}

}  // namespace

void registerBody(const std::string& name, const Body& body) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.bodies[name] = body;
}

void registerSqlBody(const std::string& name, const std::string& sql) { registerBody(name, Body{sql, nullptr}); }

void registerNativeBody(const std::string& name, NativeBody body, BodyAccess access) {
  registerBody(name, Body{std::string(), body, access});
}

bool registerNativeBodies(NativeBodyList list) {
  for (size_t i = 0; i < list.count; ++i) {
    registerNativeBody(list.items[i].name, list.items[i].body, list.items[i].access);
  }
  return true;
}

bool findBody(const std::string& name, Body& body) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.bodies.find(name);
  if (it == r.bodies.end()) return false;
  body = it->second;
  return true;
}

std::vector<std::string> bodyNames() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& entry : r.bodies) names.push_back(entry.first);
  return names;
}

int describeBody(const std::string& name, BodyShape& shape, std::string& error) {
  shape = BodyShape();
  Body body;
  if (!findBody(name, body)) {
    error = "no body registered for " + name;
    return kErrNoBody;
  }
  if (body.native) {
    shape.native = true;
    return kOk;
  }
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return kErrNotOpen;
  const char* next = body.sql.c_str();
  while (next && *next) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, next, -1, &st, &tail);
    if (rc != SQLITE_OK) {
      error = name + ": " + sqlite3_errmsg(db);
      return detail::mapCode(rc);
    }
    next = tail;
    if (st == nullptr) break;
    int count = sqlite3_bind_parameter_count(st);
    if (count > shape.inputs) shape.inputs = count;
    shape.columns.clear();
    for (int c = 0; c < sqlite3_column_count(st); ++c) shape.columns.emplace_back(sqlite3_column_name(st, c));
    sqlite3_finalize(st);
  }
  return kOk;
}

namespace detail {
namespace {

// Runs the statements of PLAN with INPUTS, each taking the first inputs it
// needs; the last one's rows go to CURSOR, stepped there when STREAM allows
// and it only reads.
int runPlan(Connection& conn, const ScriptPlan& plan, const std::vector<SqlValue>& inputs, bool stream, Cursor& cursor,
            std::string& error) {
  if (plan.statements.empty() && plan.rest.empty()) {
    error = "empty statement";
    return kErrRefused;
  }
  SqlResult r;
  for (size_t k = 0; k < plan.statements.size(); ++k) {
    StatementCache::Lease lease;
    int code = prepareBound(conn, plan.statements[k], inputs, {}, true, lease, error, Fit::Prefix);
    if (code != kOk) return code;
    const bool last = k + 1 == plan.statements.size() && plan.rest.empty();
    if (last && stream && sqlite3_stmt_readonly(lease.stmt)) {
      cursor.open(conn, lease);
      return kOk;
    }
    code = stepToEnd(conn.db(), lease.stmt, 0, r);
    conn.cache().release(lease);
    if (code != kOk && code != kNoData) {
      error = r.error;
      return code;
    }
  }
  if (!plan.rest.empty()) {
    int code = runScript(conn.db(), plan.rest, inputs, 0, true, r);
    if (code != kOk && code != kNoData) {
      error = r.error;
      return code;
    }
  }
  cursor.openRows(std::move(r.rows));
  return kOk;
}

}  // namespace

int openBody(const std::string& name, const std::vector<SqlValue>& inputs, Cursor& cursor, std::string& error) {
  cursor.close();
  Body body;
  if (!findBody(name, body)) {
    error = "no body registered for " + name;
    return kErrNoBody;
  }
  if (body.native) {
    NativeCall call{inputs, {}, {}};
    auto run = [&] {
      int result = body.native(call);
      if (result != kOk && result != kNoData) error = call.error.empty() ? resultText(result) : call.error;
      return result;
    };
    // What a writing body does is unknown before it runs: it always runs whole.
    // A reading body needs neither a transaction nor the write turn.
    int code = body.access == BodyAccess::ReadsOnly ? readingOnly(run) : wholeOrNothing(run, error);
    if (code != kOk && code != kNoData) return code;
    cursor.openRows(std::move(call.rows));
    return kOk;
  }
  Connection* conn = open(Link::Main, error);
  if (conn == nullptr) return kErrNotOpen;
  const ScriptPlan& plan = conn->plan(body.sql);
  // A body of several statements that writes runs whole or not at all, its
  // rows read inside its savepoint; any other body streams its last statement.
  if (plan.writes && plan.count() > 1) {
    int code = wholeOrNothing([&] { return runPlan(*conn, plan, inputs, false, cursor, error); }, error);
    if (code != kOk) cursor.close();
    return code == kNoData ? kOk : code;
  }
  return runPlan(*conn, plan, inputs, true, cursor, error);
}

}  // namespace detail

int runBody(const std::string& name, const std::vector<SqlValue>& inputs, size_t maxRows, std::vector<SqlRow>& rows,
            std::string& error) {
  rows.clear();
  detail::Cursor cursor;
  int code = detail::openBody(name, inputs, cursor, error);
  while (code == kOk && (maxRows == 0 || rows.size() < maxRows)) {
    code = cursor.next(error);
    if (code == kOk) rows.push_back(cursor.row());
  }
  return code == kNoData || code == kOk ? kOk : code;
}

}  // namespace mm::db
