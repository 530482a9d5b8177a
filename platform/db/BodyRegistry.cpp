// The registry of procedure and query bodies, filled first from the SQL files
// compiled into the library.
#include "platform/db/BodyRegistry.h"

#include <map>
#include <mutex>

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

// Counts the statements of SQL and tells whether any of them writes (a
// statement that does not prepare on its own, say after a CREATE in the same
// body, is taken as writing).
void inspect(sqlite3* db, const std::string& sql, int& statements, bool& writes) {
  statements = 0;
  writes = false;
  const char* next = sql.c_str();
  while (next && *next) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, next, -1, &st, &tail) != SQLITE_OK) {
      writes = true;
      statements += 2;
      return;
    }
    next = tail;
    if (st == nullptr) break;
    ++statements;
    if (!sqlite3_stmt_readonly(st)) writes = true;
    sqlite3_finalize(st);
  }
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

}  // namespace

void registerSqlBody(const std::string& name, const std::string& sql) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.bodies[name] = Body{sql, nullptr};
}

void registerNativeBody(const std::string& name, NativeBody body) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.bodies[name] = Body{std::string(), body};
}

bool registerNativeBodies(NativeBodyList list) {
  for (size_t i = 0; i < list.count; ++i) registerNativeBody(list.items[i].name, list.items[i].body);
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

int runBody(const std::string& name, const std::vector<SqlValue>& inputs, size_t maxRows, std::vector<SqlRow>& rows,
            std::string& error) {
  rows.clear();
  Body body;
  if (!findBody(name, body)) {
    error = "no body registered for " + name;
    return kErrNoBody;
  }
  if (body.native) {
    // What a native body does is unknown before it runs: it always runs whole.
    NativeCall call{inputs, {}, {}};
    int code = wholeOrNothing(
        [&] {
          int result = body.native(call);
          if (result != kOk && result != kNoData) error = call.error.empty() ? resultText(result) : call.error;
          return result;
        },
        error);
    if (code != kOk && code != kNoData) return code;
    rows = std::move(call.rows);
    if (maxRows != 0 && rows.size() > maxRows) rows.resize(maxRows);
    return kOk;
  }
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return kErrNotOpen;
  // A body of several statements that writes runs whole or not at all.
  int statements = 0;
  bool writes = false;
  inspect(db, body.sql, statements, writes);
  SqlResult r;
  auto script = [&] {
    int result = detail::runScript(db, body.sql, inputs, maxRows, true, r);
    if (result != kOk && result != kNoData) error = r.error;
    return result;
  };
  int code = writes && statements > 1 ? wholeOrNothing(script, error) : script();
  if (code != kOk && code != kNoData) return code;
  rows = std::move(r.rows);
  return kOk;
}

}  // namespace mm::db
