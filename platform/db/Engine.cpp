// The process database, the connections of each thread and statement
// execution on SQLite.
#include "platform/db/Engine.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/db/HostSettingCache.h"

namespace mm::db::detail {
namespace {

struct ProcessDb {
  std::mutex mutex;
  std::string path;
  bool open = false;
  int busyMs = 5000;
  std::atomic<uint64_t> generation{1};
};

ProcessDb& processDb() {
  static ProcessDb db;
  return db;
}

void closeConnection(sqlite3*& db) {
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

bool onlyBlank(const char* p) {
  while (p && *p) {
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    ++p;
  }
  return true;
}

bool firstWordIsDml(const char* sql) {
  while (*sql && std::isspace(static_cast<unsigned char>(*sql))) ++sql;
  static const char* const kDml[] = {"INSERT", "UPDATE", "DELETE", "REPLACE"};
  for (const char* word : kDml) {
    size_t n = std::strlen(word);
    if (strncasecmp(sql, word, n) == 0 && !std::isalnum(static_cast<unsigned char>(sql[n]))) return true;
  }
  return false;
}

int bindValue(sqlite3_stmt* st, int index, const SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return sqlite3_bind_null(st, index);
  if (auto* i = std::get_if<int64_t>(&v)) return sqlite3_bind_int64(st, index, *i);
  if (auto* d = std::get_if<double>(&v)) return sqlite3_bind_double(st, index, *d);
  const std::string& s = std::get<std::string>(v);
  return sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

SqlRow readRow(sqlite3_stmt* st) {
  int n = sqlite3_column_count(st);
  SqlRow row;
  row.reserve(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, c))); break;
      case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
      case SQLITE_NULL: row.emplace_back(nullptr); break;
      case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(st, c);
        row.emplace_back(std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, c))));
        break;
      }
      default: {
        const unsigned char* p = sqlite3_column_text(st, c);
        row.emplace_back(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, c))));
        break;
      }
    }
  }
  return row;
}

int setError(SqlResult& out, int code, const std::string& text) {
  out.code = code;
  out.error = text;
  out.rows.clear();
  return code;
}

// Steps a prepared statement to its end, keeping at most MAXROWS rows.
int stepAll(sqlite3* db, sqlite3_stmt* st, size_t maxRows, SqlResult& out) {
  out.rows.clear();
  out.changes = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (maxRows == 0 || out.rows.size() < maxRows) {
      out.rows.push_back(readRow(st));
    } else if (sqlite3_stmt_readonly(st)) {
      break;  // a read may stop early; a write runs to its end
    }
  }
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return setError(out, mapCode(rc), sqlite3_errmsg(db));
  bool dml = firstWordIsDml(sqlite3_sql(st));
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

}  // namespace

void setProcessDatabase(const std::string& path, int busyTimeoutMs) {
  ProcessDb& p = processDb();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.path = path;
  p.busyMs = busyTimeoutMs;
  p.open = true;
  p.generation.fetch_add(1);
}

void clearProcessDatabase() {
  ProcessDb& p = processDb();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.path.clear();
    p.open = false;
    p.generation.fetch_add(1);
  }
  threadState().closeAll();
}

bool processDatabase(std::string& path) {
  ProcessDb& p = processDb();
  std::lock_guard<std::mutex> lock(p.mutex);
  path = p.path;
  return p.open;
}

uint64_t databaseGeneration() { return processDb().generation.load(); }

ThreadState::~ThreadState() { closeAll(); }

void ThreadState::closeAll() {
  dropFramesFrom(0);
  closeConnection(write);
  closeConnection(platform);
}

void ThreadState::dropFramesFrom(size_t first) {
  for (size_t i = first; i < frames.size(); ++i) {
    DBtran* owner = frames[i].owner;
    owner->m_state &= ~4;
    owner->m_ended = true;
    owner->m_thread = nullptr;
  }
  if (first < frames.size()) frames.resize(first);
}

ThreadState& threadState() {
  thread_local ThreadState state;
  return state;
}

namespace {

sqlite3* openConnection(const std::string& path, int flags, int busyMs, std::string& error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    closeConnection(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyMs);
  rc = registerHostSettingFunction(db);
  if (rc != SQLITE_OK) {
    error = "cannot register host_setting on " + path + ": " + sqlite3_errmsg(db);
    closeConnection(db);
    return nullptr;
  }
  return db;
}

}  // namespace

sqlite3* connection(DbFile file, std::string& error) {
  ProcessDb& p = processDb();
  ThreadState& ts = threadState();
  uint64_t generation = p.generation.load();
  if (ts.generation != generation) {
    ts.closeAll();
    ts.generation = generation;
  }
  sqlite3*& slot = file == DbFile::Main ? ts.write : ts.platform;
  if (slot) return slot;
  std::string path;
  int busyMs;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.open) {
      error = "no database is open";
      return nullptr;
    }
    path = file == DbFile::Main ? p.path : p.path + ".platform";
    busyMs = p.busyMs;
  }
  slot = openConnection(path, SQLITE_OPEN_READWRITE, busyMs, error);
  return slot;
}

sqlite3* openReadOnly(std::string& error) {
  ProcessDb& p = processDb();
  std::string path;
  int busyMs;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.open) {
      error = "no database is open";
      return nullptr;
    }
    path = p.path;
    busyMs = p.busyMs;
  }
  return openConnection(path, SQLITE_OPEN_READONLY, busyMs, error);
}

int mapCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: return kOk;
    case SQLITE_ROW: return kOk;
    case SQLITE_DONE: return kNoData;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kErrBusy;
    case SQLITE_CONSTRAINT: return kErrConstraint;
    case SQLITE_READONLY: return kErrWrongConnection;
    default: return kErrStatement;
  }
}

// True when the thread believes it holds a transaction on DB but SQLite
// already rolled it back by itself (disk full, I/O error, out of memory).
// Running on would commit each later statement alone and lose the
// all-or-nothing promise, so such statements are refused.
static bool transactionLost(sqlite3* db) {
  ThreadState& ts = threadState();
  return db == ts.write && !ts.frames.empty() && sqlite3_get_autocommit(db);
}

int runStatement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional,
                 const NamedParams& named, size_t maxRows, bool counted, SqlResult& out) {
  if (transactionLost(db)) return setError(out, kErrTranEnded, "the database rolled the open transaction back; statement refused");
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, &tail);
  if (rc != SQLITE_OK) return setError(out, mapCode(rc), sqlite3_errmsg(db));
  if (st == nullptr) return setError(out, kErrRefused, "empty statement");
  struct Finalize {
    sqlite3_stmt* st;
    ~Finalize() { sqlite3_finalize(st); }
  } finalize{st};
  if (!onlyBlank(tail)) return setError(out, kErrRefused, "more than one statement");
  int count = sqlite3_bind_parameter_count(st);
  if (named.empty()) {
    if (static_cast<size_t>(count) != positional.size()) {
      return setError(out, kErrRefused, "statement takes " + std::to_string(count) + " parameters, " +
                                            std::to_string(positional.size()) + " given");
    }
    for (int i = 0; i < count; ++i) bindValue(st, i + 1, positional[static_cast<size_t>(i)]);
  } else {
    if (static_cast<size_t>(count) != named.size()) {
      return setError(out, kErrRefused, "statement takes " + std::to_string(count) + " parameters, " +
                                            std::to_string(named.size()) + " given");
    }
    for (const auto& [name, value] : named) {
      int index = sqlite3_bind_parameter_index(st, name.c_str());
      if (index == 0) return setError(out, kErrRefused, "no parameter " + name);
      bindValue(st, index, value);
    }
  }
  if (counted && faultFires(fault::FaultOn::Statement)) return setError(out, kErrInjected, "injected statement failure");
  return stepAll(db, st, maxRows, out);
}

int runScript(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& positional, size_t maxRows,
              bool counted, SqlResult& out) {
  if (transactionLost(db)) return setError(out, kErrTranEnded, "the database rolled the open transaction back; statement refused");
  const char* next = sql.c_str();
  bool ranAny = false;
  while (next && !onlyBlank(next)) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, next, -1, &st, &tail);
    if (rc != SQLITE_OK) return setError(out, mapCode(rc), sqlite3_errmsg(db));
    next = tail;
    if (st == nullptr) break;  // only comments were left
    struct Finalize {
      sqlite3_stmt* st;
      ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
      if (static_cast<size_t>(i) > positional.size()) {
        return setError(out, kErrRefused, "parameter " + std::to_string(i) + " has no input (" +
                                              std::to_string(positional.size()) + " given)");
      }
      bindValue(st, i, positional[static_cast<size_t>(i - 1)]);
    }
    if (counted && faultFires(fault::FaultOn::Statement)) return setError(out, kErrInjected, "injected statement failure");
    int code = stepAll(db, st, maxRows, out);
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
