// Recording the statements of a request through SQLite's trace, and running
// them again on plain connections.
#include "support/StatementReplay.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/db/RowChangeHook.h"

namespace mm::bench {
namespace {

// What record() collects on its thread.
struct Recorder {
  Recording out;
  std::vector<sqlite3*> handles;                     // by connection index
  std::unordered_map<sqlite3_stmt*, size_t> latest;  // a statement's entry of its latest start
};

thread_local Recorder* t_recorder = nullptr;

size_t connectionOf(Recorder& r, sqlite3* db) {
  auto it = std::find(r.handles.begin(), r.handles.end(), db);
  if (it != r.handles.end()) return static_cast<size_t>(it - r.handles.begin());
  r.handles.push_back(db);
  const char* file = sqlite3_db_filename(db, "main");
  r.out.connections.push_back(RecordedConnection{file ? file : "", sqlite3_db_readonly(db, "main") == 1});
  return r.handles.size() - 1;
}

int onTrace(unsigned type, void*, void* p, void* x) {
  Recorder* r = t_recorder;
  // The row guard's reads are no statement of the request's own: the raw
  // counterpart runs what the request asks for, the guard's cost shows.
  if (r == nullptr || mm::db::rowGuardAsking()) return 0;
  sqlite3_stmt* st = static_cast<sqlite3_stmt*>(p);
  if (type == SQLITE_TRACE_STMT) {
    // A trigger's start comes as a comment naming it, not as the statement's text.
    const char* text = static_cast<const char*>(x);
    const char* sql = sqlite3_sql(st);
    if (text == nullptr || sql == nullptr || std::strcmp(text, sql) != 0) return 0;
    RecordedStatement s;
    s.connection = connectionOf(*r, sqlite3_db_handle(st));
    char* expanded = sqlite3_expanded_sql(st);
    s.sql = expanded ? expanded : sqlite3_sql(st);
    sqlite3_free(expanded);
    r->latest[st] = r->out.statements.size();
    r->out.statements.push_back(std::move(s));
  } else if (type == SQLITE_TRACE_ROW) {
    if (auto it = r->latest.find(st); it != r->latest.end()) ++r->out.statements[it->second].rows;
  }
  return 0;
}

int traceConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onTrace, nullptr);
  return SQLITE_OK;
}

// The lock wait of every connection of a replay.
constexpr int kBusyTimeoutMs = 5000;

// host_setting(name) of the replay's connections: the settings the library's
// connections answer from, read once from the platform file beside the main
// file (HostSettings) when the replay is made.
void hostSetting(sqlite3_context* context, int, sqlite3_value** argv) {
  const auto* settings = static_cast<const std::map<std::string, std::string>*>(sqlite3_user_data(context));
  const unsigned char* name = sqlite3_value_text(argv[0]);
  auto it = name != nullptr ? settings->find(reinterpret_cast<const char*>(name)) : settings->end();
  if (it == settings->end()) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_text(context, it->second.data(), static_cast<int>(it->second.size()), SQLITE_STATIC);
}

// The host settings of PLATFORMFILE into SETTINGS; false with ERROR when
// they cannot be read.  The read waits for a lock as the replay's other
// connections do: a connection that closes another's last one checkpoints the
// log under an exclusive lock, and replays made by several threads at once
// meet it.  A read that failed is no empty list of settings: the replay's
// statements would then run without the administrator the request had, and
// answer other rows.
bool readHostSettings(const std::string& platformFile, std::map<std::string, std::string>& settings,
                      std::string& error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(platformFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    rc = sqlite3_prepare_v2(db, "SELECT name, value FROM HostSettings", -1, &st, nullptr);
  }
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(st, 0);
      const unsigned char* value = sqlite3_column_text(st, 1);
      if (name != nullptr && value != nullptr)
        settings[reinterpret_cast<const char*>(name)] = reinterpret_cast<const char*>(value);
    }
  }
  if (rc != SQLITE_DONE)
    error = "cannot read the host settings of " + platformFile + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return rc == SQLITE_DONE;
}

// As the library registers it: constant within one run of a statement.
constexpr int kHostSettingFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string Recording::describe() const {
  std::string text;
  // Appended piece by piece: GCC 12 warns of an overlap that is none in
  // "[" + std::to_string(...) in Release builds.
  for (const RecordedStatement& s : statements) {
    text += '[';
    text += std::to_string(s.connection);
    text += "] ";
    text += std::to_string(s.rows);
    text += ": ";
    text += s.sql;
    text += '\n';
  }
  return text;
}

void traceStatements() {
  // SQLite calls an automatic extension as (db, error, api); void (*)(void)
  // is the type its registration takes for any entry point.
  static const bool registered =
      sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&traceConnection)) == SQLITE_OK;
  static_cast<void>(registered);
}

Recording record(const std::function<void()>& work) {
  Recorder recorder;
  t_recorder = &recorder;
  work();
  t_recorder = nullptr;
  return std::move(recorder.out);
}

StatementReplay::StatementReplay(const Recording& recording) {
  bool settingsRead = false;
  for (const RecordedConnection& c : recording.connections) {
    if (settingsRead || c.file.empty() || endsWith(c.file, ".platform")) continue;
    settingsRead = true;
    if (!readHostSettings(c.file + ".platform", hostSettings_, error_)) break;
  }
  for (const RecordedConnection& c : recording.connections) {
    sqlite3* db = nullptr;
    const int flags = (c.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(c.file.c_str(), &db, flags, nullptr) != SQLITE_OK && error_.empty())
      error_ = "cannot open " + c.file + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_create_function_v2(db, "host_setting", 1, kHostSettingFlags, &hostSettings_, &hostSetting, nullptr,
                               nullptr, nullptr);
    connections_.push_back(db);
  }
  for (const RecordedStatement& s : recording.statements) {
    statementConnection_.push_back(s.connection < connections_.size() ? connections_[s.connection] : nullptr);
    statements_.push_back(nullptr);  // prepared at its first run: it may name what an earlier one creates
  }
  sqls_.reserve(recording.statements.size());
  for (const RecordedStatement& s : recording.statements) sqls_.push_back(s.sql);
  lastRows_.assign(recording.statements.size(), 0);
}

StatementReplay::~StatementReplay() {
  for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  for (sqlite3* db : connections_) sqlite3_close_v2(db);
}

int64_t StatementReplay::step(size_t k) {
  sqlite3* db = statementConnection_[k];
  sqlite3_stmt*& st = statements_[k];
  if (st == nullptr && sqlite3_prepare_v2(db, sqls_[k].c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error_ = std::string(sqlite3_errmsg(db)) + " [" + sqls_[k] + "]";
    return -1;
  }
  int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sum_ += static_cast<uint64_t>(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: sum_ += static_cast<uint64_t>(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT: {
          const unsigned char* text = sqlite3_column_text(st, c);
          const int bytes = sqlite3_column_bytes(st, c);
          sum_ += static_cast<uint64_t>(bytes) + (bytes > 0 ? text[0] : 0u);
          break;
        }
        case SQLITE_BLOB: {
          const void* blob = sqlite3_column_blob(st, c);
          sum_ += static_cast<uint64_t>(sqlite3_column_bytes(st, c)) + (blob ? 1u : 0u);
          break;
        }
        default: break;
      }
    }
    ++rows;
  }
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) {
    error_ = std::string(sqlite3_errstr(rc)) + " [" + sqls_[k] + "]";
    return -1;
  }
  return rows;
}

int64_t StatementReplay::run() {
  if (!error_.empty()) return -1;
  int64_t total = 0;
  for (size_t k = 0; k < statements_.size(); ++k) {
    const int64_t rows = step(k);
    if (rows < 0) return -1;
    lastRows_[k] = rows;
    total += rows;
  }
  return total;
}

bool StatementReplay::sameRowsAs(const Recording& recording) {
  if (run() < 0) return false;
  for (size_t k = 0; k < recording.statements.size(); ++k) {
    if (lastRows_[k] != recording.statements[k].rows) {
      error_ = "statement " + std::to_string(k) + " gave " + std::to_string(lastRows_[k]) + " rows, the request's " +
               std::to_string(recording.statements[k].rows) + ": " + recording.statements[k].sql;
      return false;
    }
  }
  return true;
}

}  // namespace mm::bench
