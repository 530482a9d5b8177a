// The registry of procedure and query bodies, filled first from the SQL files
// compiled into the library.
#include "platform/db/BodyRegistry.h"

#include <map>
#include <mutex>

#include "platform/db/EmbeddedSql.h"
#include "platform/db/Engine.h"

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
    NativeCall call{inputs, {}, {}};
    int code = body.native(call);
    if (code != kOk && code != kNoData) {
      error = call.error.empty() ? resultText(code) : call.error;
      return code;
    }
    rows = std::move(call.rows);
    if (maxRows != 0 && rows.size() > maxRows) rows.resize(maxRows);
    return kOk;
  }
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return kErrNotOpen;
  SqlResult r;
  int code = detail::runScript(db, body.sql, inputs, maxRows, true, r);
  if (code != kOk && code != kNoData) {
    error = r.error;
    return code;
  }
  rows = std::move(r.rows);
  return kOk;
}

}  // namespace mm::db
