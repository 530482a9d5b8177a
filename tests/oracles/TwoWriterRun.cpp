// The runs of the two-writer oracle (TwoWriterRun.h).
// The library is built with the pre-update hook, which its header declares
// only when told.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "oracles/TwoWriterRun.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <tuple>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/LayerCounts.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RowChangeHook.h"
#include "gui_server/frame/RequestCommitPoints.h"
#include "oracles/RowsReadWatch.h"
#include "oracles/CommitPointNames.h"
#include "oracles/RunTexts.h"
#include "platform/effects/Effects.h"

namespace mm::test {
namespace {

using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

// How long the second writer holds its change for a request that never
// waits for it, and how long a pair's child may take: far beyond any run.
constexpr auto kLongest = std::chrono::seconds(60);

// The most rows a run's notes hold: a request that lists many rows reads
// them for its reply, not to decide on them.
constexpr size_t kMostRowsNoted = 400;

// The tables of the main file that a run's statements read, noted by the
// authorizer of every connection (installReadHook) while noting is on, and
// the rows their result rows came from, noted by the trace.
struct ReadNotes {
  std::mutex mutex;
  bool noting = false;
  std::set<std::string> tables;
  std::vector<RowRead> rows;
  std::set<std::string> rowKeys;  // each noted row once
};

ReadNotes& readNotes() {
  static ReadNotes notes;
  return notes;
}

// The authorizer's and the trace's context of a connection to a main file
// (a platform file's connections have none).
int g_mainFile = 0;

// True for a table that holds no rows of the file's own: SQLite's schema
// tables and its table-valued pragmas (pragma_table_xinfo, which the open
// reads to compare each table's columns; read before every request, its
// rows would fill the notes).
bool schemaTable(std::string_view table) { return table.starts_with("sqlite_") || table.starts_with("pragma_"); }

int authorize(void* context, int action, const char* table, const char*, const char*, const char*) {
  if (action != SQLITE_READ || context == nullptr || table == nullptr || mm::db::rowGuardAsking()) return SQLITE_OK;
  if (schemaTable(table)) return SQLITE_OK;
  ReadNotes& notes = readNotes();
  std::lock_guard<std::mutex> lock(notes.mutex);
  if (notes.noting) notes.tables.insert(table);
  return SQLITE_OK;
}

mm::db::SqlValue columnValue(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return nullptr;
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    default: break;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
}

// A key of ROW's table and values, the same for the same row read twice.
std::string rowKey(const RowRead& row) {
  std::string key = row.table;
  for (const auto& [column, value] : row.values) {
    key += '\x1f' + column + '\x1e' + std::to_string(value.index()) + mm::db::asText(value);
  }
  return key;
}

// Each result row of a statement on a main file: its values by the table
// and column they came from (an expression's come from none), a row per
// table.
int traceRow(unsigned mask, void* context, void* statement, void*) {
  if (mask != SQLITE_TRACE_ROW || context == nullptr || mm::db::rowGuardAsking()) return 0;
  ReadNotes& notes = readNotes();
  {
    std::lock_guard<std::mutex> lock(notes.mutex);
    if (!notes.noting || notes.rows.size() >= kMostRowsNoted) return 0;
  }
  auto* st = static_cast<sqlite3_stmt*>(statement);
  std::vector<RowRead> rows;
  for (int i = 0; i < sqlite3_column_count(st); ++i) {
    const char* table = sqlite3_column_table_name(st, i);
    const char* column = sqlite3_column_origin_name(st, i);
    const char* schema = sqlite3_column_database_name(st, i);
    if (table == nullptr || column == nullptr || schema == nullptr || std::string_view(schema) != "main" ||
        schemaTable(table))
      continue;
    auto row = std::find_if(rows.begin(), rows.end(), [&](const RowRead& r) { return r.table == table; });
    if (row == rows.end()) row = rows.insert(rows.end(), RowRead{table, {}, 0});
    row->values.emplace_back(column, columnValue(st, i));
  }
  std::lock_guard<std::mutex> lock(notes.mutex);
  for (RowRead& row : rows)
    if (notes.rows.size() < kMostRowsNoted && notes.rowKeys.insert(rowKey(row)).second)
      notes.rows.push_back(std::move(row));
  return 0;
}

int registerReadHook(sqlite3* db, char**, const sqlite3_api_routines*) {
  const char* file = sqlite3_db_filename(db, "main");
  const bool platform = file != nullptr && std::string_view(file).ends_with(".platform");
  sqlite3_set_authorizer(db, authorize, platform ? nullptr : &g_mainFile);
  if (!platform) sqlite3_trace_v2(db, SQLITE_TRACE_ROW, traceRow, &g_mainFile);
  return SQLITE_OK;
}

// Notes the tables and rows a run reads while alive (one at a time); paused while
// the oracle reads through connections of its own.
class Noting {
 public:
  Noting() { set(true, true); }
  ~Noting() { set(false, true); }
  Noting(const Noting&) = delete;
  Noting& operator=(const Noting&) = delete;
  std::set<std::string> tables() const {
    ReadNotes& notes = readNotes();
    std::lock_guard<std::mutex> lock(notes.mutex);
    return notes.tables;
  }
  std::vector<RowRead> rows() const {
    ReadNotes& notes = readNotes();
    std::lock_guard<std::mutex> lock(notes.mutex);
    return notes.rows;
  }
  // The oracle's own reads and writes are no reads of the request.
  class Paused {
   public:
    Paused() { set(false, false); }
    ~Paused() { set(true, false); }
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;
  };

 private:
  static void set(bool on, bool clear) {
    ReadNotes& notes = readNotes();
    std::lock_guard<std::mutex> lock(notes.mutex);
    notes.noting = on;
    if (clear) {
      notes.tables.clear();
      notes.rows.clear();
      notes.rowKeys.clear();
    }
  }
};

// A connection of the test's own to PATH (the data layer's row-change hook,
// which the change record chains after, is not on it), without the read
// hook's authorizer and trace.
sqlite3* openOwn(const std::string& path, int flags, std::string& error) {
  sqlite3* c = nullptr;
  if (sqlite3_open_v2(path.c_str(), &c, flags, nullptr) != SQLITE_OK) {
    error = "cannot open " + path + ": " + (c ? sqlite3_errmsg(c) : "out of memory");
    sqlite3_close(c);
    return nullptr;
  }
  sqlite3_set_authorizer(c, nullptr, nullptr);
  sqlite3_trace_v2(c, 0, nullptr, nullptr);
  sqlite3_busy_timeout(c, 10000);
  return c;
}

bool exec(sqlite3* c, const std::string& sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = sql + ": " + (message ? message : sqlite3_errmsg(c));
  sqlite3_free(message);
  return false;
}

bool bind(sqlite3_stmt* st, int at, const mm::db::SqlValue& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) return sqlite3_bind_int64(st, at, *i) == SQLITE_OK;
  if (const auto* d = std::get_if<double>(&value)) return sqlite3_bind_double(st, at, *d) == SQLITE_OK;
  if (const auto* s = std::get_if<std::string>(&value))
    return sqlite3_bind_text(st, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT) == SQLITE_OK;
  return sqlite3_bind_null(st, at) == SQLITE_OK;
}

// Runs WRITE on C; it must change a row.
bool runWrite(sqlite3* c, const OtherWrite& write, std::string& error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c, write.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error = write.describe() + ": " + sqlite3_errmsg(c);
    return false;
  }
  bool ok = true;
  for (const auto& [name, value] : write.binds) {
    const int at = sqlite3_bind_parameter_index(st, name.c_str());
    if (at == 0 || !bind(st, at, value)) ok = false;
  }
  if (!ok) error = write.describe() + ": a bind it does not name";
  if (ok && sqlite3_step(st) != SQLITE_DONE) {
    error = write.describe() + ": " + sqlite3_errmsg(c);
    ok = false;
  }
  sqlite3_finalize(st);
  if (ok && sqlite3_changes(c) == 0) {
    error = write.describe() + ": no row changed";
    ok = false;
  }
  return ok;
}

// Answers the call NAME as taken (code 0, no output) when ANSWERS holds it:
// thrown from a call watch, the other side's answer.
void answerIfListed(const CallAnswers& answers, const std::string& name) {
  if (answers.count(name))
    throw mm::effects::AnsweredByTestWatch{mm::effects::Outcome::Answered, 0, ""};
}

std::string callName(const mm::effects::Origin& origin) {
  return std::string(mm::effects::familyName(origin.family)) + "." + origin.operation;
}

// While alive, the calls of ANSWERS are answered as taken (none watched
// when it is empty).
class AnsweringWatch {
 public:
  explicit AnsweringWatch(const CallAnswers& answers) : watching_(!answers.empty()) {
    if (watching_)
      mm::effects::watchCallsForTest([&answers](const mm::effects::Origin& origin) {
        answerIfListed(answers, callName(origin));
      });
  }
  ~AnsweringWatch() {
    if (watching_) mm::effects::watchCallsForTest(nullptr);
  }
  AnsweringWatch(const AnsweringWatch&) = delete;
  AnsweringWatch& operator=(const AnsweringWatch&) = delete;

 private:
  const bool watching_;
};

}  // namespace

bool setBusyTimeout(const std::string& db, long long ms, std::string& error) {
  sqlite3* settings = openOwn(db + ".platform", SQLITE_OPEN_READWRITE, error);
  if (settings == nullptr) return false;
  const bool set = exec(settings,
                        "INSERT OR REPLACE INTO HostSettings (name, value) VALUES ('DbBusyTimeoutMs', '" +
                            std::to_string(ms) + "')",
                        error);
  sqlite3_close(settings);
  return set;
}

bool HeldWriteLock::take(const std::string& db, int waitMs, std::string& error) {
  letGo();
  sqlite3* c = openOwn(db, SQLITE_OPEN_READWRITE, error);
  if (c == nullptr) return false;
  sqlite3_busy_timeout(c, waitMs);
  if (!exec(c, "BEGIN IMMEDIATE", error)) {
    sqlite3_close(c);
    return false;
  }
  held_ = c;
  return true;
}

void HeldWriteLock::letGo() {
  if (held_ == nullptr) return;
  std::string ignored;
  exec(held_, "ROLLBACK", ignored);
  sqlite3_close(held_);
  held_ = nullptr;
}

std::string quotedName(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

std::string OtherWrite::describe() const {
  std::string text = sql;
  for (const auto& [name, value] : binds) text += " " + name + "=" + mm::db::asText(value);
  return text;
}

bool commitOtherWrite(const std::string& db, const OtherWrite& write, std::string& error) {
  sqlite3* c = openOwn(db, SQLITE_OPEN_READWRITE, error);
  if (c == nullptr) return false;
  const bool ok = exec(c, "BEGIN IMMEDIATE", error) && runWrite(c, write, error) && exec(c, "COMMIT", error);
  sqlite3_close(c);
  return ok;
}

bool commitOtherWrites(const std::string& db, const std::vector<OtherWrite>& writes, std::string& error) {
  sqlite3* c = openOwn(db, SQLITE_OPEN_READWRITE, error);
  if (c == nullptr) return false;
  bool ok = exec(c, "BEGIN IMMEDIATE", error);
  int changed = 0;
  for (const OtherWrite& write : writes) {
    if (!ok) break;
    std::string unchanged;
    if (runWrite(c, write, unchanged)) {
      ++changed;
    } else if (unchanged.find(": no row changed") == std::string::npos) {
      error = unchanged;
      ok = false;
    }
  }
  if (ok && changed == 0) {
    error = kNothingChanged;
    ok = false;
  }
  if (ok) {
    ok = exec(c, "COMMIT", error);
  } else {
    std::string ignored;
    exec(c, "ROLLBACK", ignored);
  }
  sqlite3_close(c);
  return ok;
}

void installReadHook() {
  static const bool installed = [] {
    return sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&registerReadHook)) == SQLITE_OK;
  }();
  static_cast<void>(installed);
}

void removeDatabaseCopy(const std::string& copy) {
  std::error_code ec;
  std::filesystem::remove(copy, ec);
  std::filesystem::remove(copy + ".platform", ec);
}

bool snapshotDatabase(const std::string& db, const std::string& to, std::string& error) {
  removeDatabaseCopy(to);
  for (const char* suffix : {"", ".platform"}) {
    const std::string target = to + suffix;
    sqlite3* c = openOwn(db + suffix, SQLITE_OPEN_READONLY, error);
    if (c == nullptr) return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(c, "VACUUM INTO :target", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(st, 1, target.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_DONE;
    if (!ok) error = "cannot copy " + db + suffix + " to " + target + ": " + sqlite3_errmsg(c);
    sqlite3_finalize(st);
    sqlite3_close(c);
    if (!ok) return false;
  }
  return true;
}

WatchedRun runWatched(const CorpusRequest& request, int user, const std::string& db, const CallAnswers& answers) {
  WatchedRun out;
  const mm::oracle::ChangeWatch watch(db);
  {
    const AnsweringWatch answering(answers);
    out.run = runRequest(request, user, db);
  }
  out.changes = watch.changes(out.error);
  return out;
}

namespace {

// The row of ROW's table that holds ROW's values on C, or 0 when none or
// more than one does (a row read by a few columns may not say which).
int64_t lookUpRow(sqlite3* c, const RowRead& row) {
  if (row.values.empty()) return 0;
  std::string sql = "SELECT rowid FROM " + quotedName(row.table) + " WHERE ";
  for (size_t i = 0; i < row.values.size(); ++i)
    sql += (i == 0 ? "" : " AND ") + quotedName(row.values[i].first) + " IS ?" + std::to_string(i + 1);
  sql += " LIMIT 2";
  sqlite3_stmt* st = nullptr;
  int64_t found = 0;
  if (sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    bool bound = true;
    for (size_t i = 0; i < row.values.size(); ++i)
      bound = bound && bind(st, static_cast<int>(i + 1), row.values[i].second);
    if (bound && sqlite3_step(st) == SQLITE_ROW) {
      found = sqlite3_column_int64(st, 0);
      if (sqlite3_step(st) == SQLITE_ROW) found = 0;
    }
  }
  sqlite3_finalize(st);
  return found;
}

// What a second writer does at the place of a run (PointNotes).
struct AtPlaceWrite {
  AtPlace at;
  const std::vector<OtherWrite>* writes = nullptr;  // committed there, the database then copied to TURN
  std::string turn;
  bool lock = false;  // or the write lock taken there and held until the run ends
};

// The watch of the places where a run lets other writers in: what the run
// had done at each (the rows it read looked up there when LOOKUP), and at
// the place of WRITE what its second writer does; the calls of ANSWERS
// answered as taken.
class PointNotes {
 public:
  PointNotes(const mm::oracle::ChangeWatch& watch, const Noting& noting, const std::string& db, PointsRun& out,
             bool lookUp, const CallAnswers& answers, const AtPlaceWrite& write = {})
      : watch_(watch), noting_(noting), db_(db), out_(out), lookUp_(lookUp), answers_(answers), at_(write.at),
        writes_(write.writes), turn_(write.turn), lock_(write.lock) {
    // The request's workers make calls on threads of their own, at once.
    mm::effects::watchCallsForTest([this](const mm::effects::Origin& origin) {
      const std::string name = callName(origin);
      // A worker's call was decided (its rights asked) just before this
      // watch sees it: it counts the places whose moment had come by then
      // (a second writer committed or took the lock there, letIn), and
      // never waits for a place in progress, so its row is recorded as soon
      // as it is made, not after the writer's work there.  The request's
      // own call counts the places before it, and lets others in itself.
      const bool ownThread = std::this_thread::get_id() == requestThread_;
      {
        const std::lock_guard<std::mutex> lock(callsMutex_);
        out_.calls.push_back({name, origin.target, callRole(origin), placesBegun_.load(), !ownThread});
      }
      // A call made inside a transaction of the request's own (one that
      // names an allowance) leaves the write turn held: no one is let in.
      // A worker's call goes beside the request's own turns, in an order of
      // its own: the places are the request's.
      if (mm::db::openTranCount() == 0 && ownThread) {
        const std::lock_guard<std::mutex> lock(mutex_);
        letIn("call " + name);
      }
      answerIfListed(answers_, name);
    });
    mm::db::fault::setCommitPointHook(
        [](void* self, const mm::db::fault::CommitPoint& point) {
          // An outside call's commit is let in at the call; the end lets in
          // no one the request could still be judged by.
          if (point.kind != mm::db::fault::CommitPoint::Kind::Named) return;
          auto* notes = static_cast<PointNotes*>(self);
          const std::lock_guard<std::mutex> lock(notes->mutex_);
          notes->letIn(commitPointName(point));
        },
        this);
    mm::db::fault::setWorkersAwaitedHook(
        [](void* self) {
          auto* notes = static_cast<PointNotes*>(self);
          const std::lock_guard<std::mutex> lock(notes->mutex_);
          notes->letIn("workers done");
        },
        this);
  }
  ~PointNotes() {
    mm::db::fault::setWorkersAwaitedHook(nullptr, nullptr);
    mm::db::fault::setCommitPointHook(nullptr, nullptr);
    mm::effects::watchCallsForTest(nullptr);
    if (held_ != nullptr) {
      std::string ignored;
      exec(held_, "ROLLBACK", ignored);
      sqlite3_close(held_);
    }
  }
  PointNotes(const PointNotes&) = delete;
  PointNotes& operator=(const PointNotes&) = delete;

 private:
  // REQUIRES: mutex_ held.
  void letIn(std::string name) {
    LetIn point;
    point.name = std::move(name);
    point.tablesRead = noting_.tables();
    point.grants = mm::db::grantsRemembered();
    if (lookUp_) point.rowsRead = noting_.rows();
    const Noting::Paused paused;
    std::string error;
    // The place's reads, on one connection per file.
    mm::oracle::ReadFiles files(db_);
    if (lookUp_) lookUp(files, point.rowsRead, error);
    point.changes = watch_.changes(files, error);
    if (!error.empty() && out_.watched.error.empty()) out_.watched.error = "at " + point.name + ": " + error;
    out_.points.push_back(std::move(point));
    const bool there = at_.name.empty() ? out_.points.size() == at_.nth
                                        : out_.points.back().name == at_.name && ++named_ == std::max<size_t>(at_.nth, 1);
    // The place's moment (placesBegun_) comes once its second writer, if
    // any, committed or took the lock.
    if (!there || out_.writtenAt != 0 || (writes_ == nullptr && !lock_) || mm::db::openTranCount() > 0) {
      ++placesBegun_;
      return;
    }
    out_.writtenAt = out_.points.size();
    if (lock_) {
      // Held on a connection of the test's own until the run ended.
      held_ = openOwn(db_, SQLITE_OPEN_READWRITE, error);
      const bool taken = held_ != nullptr && exec(held_, "BEGIN IMMEDIATE", error);
      ++placesBegun_;
      if (taken) {
        out_.watched.waited = true;
        // A worker's write that held the lock first is in before it: what
        // the run had done there.
        out_.points.back().changes = watch_.changes(files, error);
      }
      if (!error.empty() && out_.watched.error.empty())
        out_.watched.error = "the lock at " + out_.points.back().name + ": " + error;
      return;
    }
    const bool committed = commitOtherWrites(db_, *writes_, error);
    ++placesBegun_;
    if (committed && snapshotDatabase(db_, turn_, error)) {
      out_.watched.waited = true;
      // The rows the run had changed by then as they stand once WRITES are
      // in: what the second writer changed in them is its own, no change
      // of the run's after the place.  A row first written since (a
      // worker's, beside the writer) is no part of what it had done there.
      std::vector<mm::oracle::RowChange>& there = out_.points.back().changes;
      std::set<std::tuple<mm::oracle::DbFileKind, std::string, int64_t>> known;
      for (const mm::oracle::RowChange& change : there) known.emplace(change.file, change.table, change.rowid);
      there = watch_.changes(files, error);
      std::erase_if(there, [&](const mm::oracle::RowChange& change) {
        return !known.count({change.file, change.table, change.rowid});
      });
      if (!error.empty() && out_.watched.error.empty()) out_.watched.error = "after the second writer: " + error;
    } else if (out_.watched.error.empty() && error != kNothingChanged) {
      out_.watched.error = "the second writer at " + out_.points.back().name + ": " + error;
    }
  }

  // Each row of ROWS found in the main file as it stands (once per run: a
  // row is looked up where it was first seen).
  void lookUp(mm::oracle::ReadFiles& files, std::vector<RowRead>& rows, std::string& error) {
    for (RowRead& row : rows) {
      const std::string key = rowKey(row);
      if (const auto known = found_.find(key); known != found_.end()) {
        row.rowid = known->second;
        continue;
      }
      sqlite3* c = files.main(&error);
      if (c == nullptr) return;
      row.rowid = found_[key] = lookUpRow(c, row);
    }
  }

  const mm::oracle::ChangeWatch& watch_;
  const Noting& noting_;
  const std::string& db_;
  PointsRun& out_;
  const bool lookUp_;
  const CallAnswers& answers_;
  const AtPlace at_;
  const std::vector<OtherWrite>* writes_;
  const std::string turn_;
  const bool lock_;
  const std::thread::id requestThread_ = std::this_thread::get_id();  // the run's: it serves the request
  size_t named_ = 0;         // the places of AT's name so far
  sqlite3* held_ = nullptr;  // the connection that holds the write lock
  std::map<std::string, int64_t> found_;
  std::mutex mutex_;       // held by letIn's callers
  std::mutex callsMutex_;  // guards out_.calls: the request's thread and its workers' add to it
  std::atomic<size_t> placesBegun_{0};  // the places whose moment came (letIn)
};

// The statement hook of a run: counts the statements on the main file, and
// before the AT-th (0: none) commits WRITES.
class StatementNotes {
 public:
  StatementNotes(const std::string& db, StatementsRun& out, int at = 0, const std::vector<OtherWrite>* writes = nullptr)
      : db_(db), out_(out), at_(at), writes_(writes) {
    mm::db::fault::setStatementHook([](void* self) { static_cast<StatementNotes*>(self)->statement(); }, this);
  }
  ~StatementNotes() { mm::db::fault::setStatementHook(nullptr, nullptr); }
  StatementNotes(const StatementNotes&) = delete;
  StatementNotes& operator=(const StatementNotes&) = delete;

 private:
  void statement() {
    if (mm::db::openTranCount() > 0) out_.writeTurnHeld = true;
    if (++out_.statements != at_ || writes_ == nullptr || out_.writeTurnHeld) return;
    const Noting::Paused paused;
    std::string error;
    if (commitOtherWrites(db_, *writes_, error)) {
      out_.watched.waited = true;
    } else if (out_.watched.error.empty()) {
      out_.watched.error = "the second writer before a statement: " + error;
    }
  }

  const std::string& db_;
  StatementsRun& out_;
  const int at_;
  const std::vector<OtherWrite>* writes_;
};

}  // namespace

namespace {

PointsRun runAtPoints(const CorpusRequest& request, int user, const std::string& db, bool lookUp,
                      const CallAnswers& answers, const AtPlaceWrite& write) {
  PointsRun out;
  {
    const mm::oracle::ChangeWatch watch(db);
    {
      const Noting noting;
      const PointNotes points(watch, noting, db, out, lookUp, answers, write);
      out.watched.run = runRequest(request, user, db);
    }
    std::string error;
    out.watched.changes = watch.changes(error);
    if (!error.empty() && out.watched.error.empty()) out.watched.error = error;
  }
  return out;
}

}  // namespace

PointsRun runNotingPoints(const CorpusRequest& request, int user, const std::string& db, const CallAnswers& answers) {
  return runAtPoints(request, user, db, true, answers, {});
}

PointsRun runWithWritesAtPoint(const CorpusRequest& request, int user, const std::string& db, const AtPlace& point,
                               const std::vector<OtherWrite>& writes, const std::string& turn,
                               const CallAnswers& answers) {
  return runAtPoints(request, user, db, false, answers, {point, &writes, turn, false});
}

PointsRun runWithLockAtPoint(const CorpusRequest& request, int user, const std::string& db, const AtPlace& point,
                             const CallAnswers& answers) {
  std::string error;
  if (!setBusyTimeout(db, kBusyTimeoutMs, error)) {
    PointsRun out;
    out.watched.error = "the busy time-out: " + error;
    return out;
  }
  return runAtPoints(request, user, db, false, answers, {point, nullptr, "", true});
}

CallAnswers callsNotTaken(const std::vector<RowChange>& changes) {
  // The directory move tool answers a media manager message id for a
  // failure, its own value (a cache id) below them (OutsideCallRoles.h).
  constexpr int64_t kFirstMessageId = 0x23000000;
  CallAnswers out;
  for (const RowChange& change : changes) {
    if (!isRecordedCall(change) || !change.inserted()) continue;
    const mm::db::SqlValue* family = change.value("family");
    const mm::db::SqlValue* operation = change.value("operation");
    const mm::db::SqlValue* result = change.value("result");
    const mm::db::SqlValue* code = change.value("resultCode");
    if (family == nullptr || operation == nullptr || result == nullptr || code == nullptr) continue;
    const std::string familyText = mm::db::asText(*family);
    const std::string operationText = mm::db::asText(*operation);
    const std::string outcome = mm::db::asText(*result);
    // A call whose failure only its log tells (it only informs, or its
    // answer is not read) takes the same way whatever it answers.
    const auto known = std::find_if(knownCallRoles().begin(), knownCallRoles().end(), [&](const KnownCallRole& row) {
      return row.operation == operationText && familyText == mm::effects::familyName(row.family);
    });
    if (known != knownCallRoles().end() && known->role != CallRole::Acts && known->role != CallRole::Asks) continue;
    using mm::effects::Outcome;
    const bool moveDir = familyText == mm::effects::familyName(mm::effects::Family::MoveDir);
    const int64_t answered = mm::db::asInt(*code);
    const bool failed = outcome == mm::effects::outcomeName(Outcome::NotReachable) ||
                        outcome == mm::effects::outcomeName(Outcome::Failed) ||
                        (outcome == mm::effects::outcomeName(Outcome::Answered) &&
                         (moveDir ? answered >= kFirstMessageId : answered != 0));
    if (failed) out.insert(familyText + "." + operationText);
  }
  return out;
}

std::vector<TableColumn> tableColumns(mm::oracle::ReadFiles& files, const std::string& table, std::string& error) {
  std::vector<TableColumn> out;
  sqlite3* c = files.main(&error);
  if (c == nullptr) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c, "SELECT name, upper(type), pk FROM pragma_table_info(:table)", -1, &st, nullptr) ==
          SQLITE_OK &&
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_int(st, 2) != 0});
  } else {
    error = "cannot read the columns of " + table + ": " + sqlite3_errmsg(c);
  }
  sqlite3_finalize(st);
  return out;
}

StatementsRun runNotingStatements(const CorpusRequest& request, int user, const std::string& db) {
  return runWithWritesBeforeStatement(request, user, db, 0, {});
}

StatementsRun runWithWritesBeforeStatement(const CorpusRequest& request, int user, const std::string& db,
                                           int statement, const std::vector<OtherWrite>& writes) {
  StatementsRun out;
  {
    const mm::oracle::ChangeWatch watch(db);
    {
      const Noting noting;
      {
        const StatementNotes statements(db, out, statement, &writes);
        out.watched.run = runRequest(request, user, db);
      }
      out.tablesRead = noting.tables();
    }
    std::string error;
    out.watched.changes = watch.changes(error);
    if (!error.empty() && out.watched.error.empty()) out.watched.error = error;
  }
  return out;
}

std::vector<RowChange> changedAfter(const std::vector<RowChange>& at, const std::vector<RowChange>& end) {
  std::map<std::tuple<DbFileKind, std::string, int64_t>, const RowChange*> atCall;
  for (const RowChange& change : at) atCall[{change.file, change.table, change.rowid}] = &change;
  std::vector<RowChange> out;
  for (const RowChange& change : end) {
    const auto it = atCall.find({change.file, change.table, change.rowid});
    RowChange after = change;
    if (it != atCall.end()) {
      after.before = it->second->after;
      atCall.erase(it);
    }
    if (after.before.present != after.after.present || !(after.before.values == after.after.values))
      out.push_back(std::move(after));
  }
  // Changed by the call and put back as it was before the request since.
  for (const auto& [key, change] : atCall) {
    RowChange back = *change;
    back.before = change->after;
    back.after = change->before;
    out.push_back(std::move(back));
  }
  return out;
}

bool isAdministrator(mm::oracle::ReadFiles& files, int user) {
  std::string error;
  sqlite3* c = files.platform(&error);
  if (c == nullptr) return false;
  sqlite3_stmt* st = nullptr;
  bool admin = false;
  if (sqlite3_prepare_v2(c, "SELECT CAST(value AS INTEGER) FROM HostSettings WHERE name = 'AdminUserId'", -1, &st,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    admin = sqlite3_column_int64(st, 0) == user && user != 0;
  sqlite3_finalize(st);
  return admin;
}

WatchedRun runBesideWriter(const CorpusRequest& request, int user, const std::string& db, const OtherWrite& write) {
  std::mutex mutex;
  std::condition_variable changed;
  enum class Writer { Opening, Holding, Failed } state = Writer::Opening;
  std::atomic<bool> requestDone{false};
  std::atomic<bool> waited{false};
  std::string writerError;

  std::thread writer([&] {
    std::string error;
    sqlite3* c = openOwn(db, SQLITE_OPEN_READWRITE, error);
    const bool holding = c != nullptr && exec(c, "BEGIN IMMEDIATE", error) && runWrite(c, write, error);
    // Counted before the request starts: a sleep after this is the request's.
    const uint64_t before = mm::db::busyWaits();
    {
      std::lock_guard<std::mutex> lock(mutex);
      state = holding ? Writer::Holding : Writer::Failed;
      writerError = error;
    }
    changed.notify_all();
    if (holding) {
      // The change goes in while the request waits for the turn; a request
      // that ends without waiting finds it committed after it.
      const auto until = std::chrono::steady_clock::now() + kLongest;
      while (!requestDone.load() && std::chrono::steady_clock::now() < until) {
        if (mm::db::busyWaits() > before) {
          waited = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (!exec(c, "COMMIT", error)) {
        std::lock_guard<std::mutex> lock(mutex);
        writerError = error;
      }
    }
    sqlite3_close(c);
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return state != Writer::Opening; });
  }
  WatchedRun out;
  if (state == Writer::Holding) out = runWatched(request, user, db);
  requestDone = true;
  writer.join();
  out.waited = waited.load();
  if (!writerError.empty() && out.error.empty()) out.error = "the second writer: " + writerError;
  return out;
}

namespace {

// Waits until the process's busy handler slept (a connection of it waits
// for a lock) or DONE is set; true for the former.
bool awaitBusyWait(uint64_t before, const std::atomic<bool>& done) {
  const auto until = std::chrono::steady_clock::now() + kLongest;
  while (!done.load() && std::chrono::steady_clock::now() < until) {
    if (mm::db::busyWaits() > before) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// B's run in the forked child: once told to go, runs B and writes to WAITED
// one byte when it first waits for the lock (or ends without waiting), then
// its exit status to DONE.  Never returns.
[[noreturn]] void childRun(const CorpusRequest& b, const std::string& db, int go, int waited, int done) {
  char byte = 0;
  int status = -1;
  if (::read(go, &byte, 1) == 1) {
    std::atomic<bool> ended{false};
    const uint64_t before = mm::db::busyWaits();
    std::thread watcher([&] {
      const char sign = awaitBusyWait(before, ended) ? 'w' : 'e';
      if (::write(waited, &sign, 1) != 1) return;
    });
    status = runRequest(b, b.user, db, db + ".second.request").status;
    ended = true;
    watcher.join();
  }
  const ssize_t wrote = ::write(done, &status, sizeof status);
  ::_exit(wrote == sizeof status ? 0 : 1);
}

bool readWithin(int fd, void* into, size_t size) {
  pollfd wait{fd, POLLIN, 0};
  return ::poll(&wait, 1, static_cast<int>(std::chrono::milliseconds(kLongest).count())) == 1 &&
         ::read(fd, into, size) == static_cast<ssize_t>(size);
}

}  // namespace

bool runPairAtOnce(const CorpusRequest& a, const CorpusRequest& b, const std::string& db, PairRun& out,
                   std::string& error) {
  // The later of the two waits for the earlier's whole run, which under the
  // sanitizers on a loaded machine outlasts the default busy time-out; its
  // refusal for that time-out says nothing of what the pair changes.
  if (!setBusyTimeout(db, std::chrono::milliseconds(kLongest).count(), error)) return false;
  // No connection may cross the fork (SQLite's locks are the process's: the
  // child would take a lock held by one it carries as its own), so this
  // thread's are closed and the gate is opened after it.
  mm::db::closeThreadConnections();
  int go[2] = {-1, -1}, waited[2] = {-1, -1}, done[2] = {-1, -1};
  if (::pipe(go) != 0 || ::pipe(waited) != 0 || ::pipe(done) != 0) {
    for (int fd : {go[0], go[1], waited[0], waited[1], done[0], done[1]})
      if (fd >= 0) ::close(fd);
    error = "no pipe";
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(go[1]);
    ::close(waited[0]);
    ::close(done[0]);
    childRun(b, db, go[0], waited[1], done[1]);
  }
  ::close(go[0]);
  ::close(waited[1]);
  ::close(done[1]);
  if (child < 0) {
    for (int fd : {go[1], waited[0], done[0]}) ::close(fd);
    error = "cannot fork";
    return false;
  }
  // The gate: a connection of the test's own holds the write lock until both
  // requests wait for it, so each begins while the other runs.  Without it
  // the child is told to end at once.
  sqlite3* gate = openOwn(db, SQLITE_OPEN_READWRITE, error);
  if (gate != nullptr && !exec(gate, "BEGIN IMMEDIATE", error)) {
    sqlite3_close(gate);
    gate = nullptr;
  }
  if (gate == nullptr) {
    for (int fd : {go[1], waited[0], done[0]}) ::close(fd);
    ::waitpid(child, nullptr, 0);
    return false;
  }
  std::atomic<bool> aEnded{false};
  const uint64_t before = mm::db::busyWaits();
  std::thread opener([&] {
    out.firstWaited = awaitBusyWait(before, aEnded);
    char sign = 0;
    out.secondWaited = readWithin(waited[0], &sign, 1) && sign == 'w';
    std::string ignored;
    exec(gate, "ROLLBACK", ignored);
  });
  const char byte = 'g';
  const bool started = ::write(go[1], &byte, 1) == 1;
  ::close(go[1]);
  out.statusA = runRequest(a, a.user, db).status;
  aEnded = true;
  opener.join();
  sqlite3_close(gate);
  const bool reported = started && readWithin(done[0], &out.statusB, sizeof out.statusB);
  ::close(waited[0]);
  ::close(done[0]);
  if (!reported) ::kill(child, SIGKILL);
  int childStatus = 0;
  ::waitpid(child, &childStatus, 0);
  if (!reported || !WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0) {
    error = "the child that ran " + b.name + " did not report its status";
    return false;
  }
  return true;
}

std::vector<RowChange> rowsOf(const std::string& db, const std::vector<std::pair<DbFileKind, std::string>>& tables,
                              std::string& error) {
  std::vector<RowChange> out;
  for (DbFileKind file : {DbFileKind::Main, DbFileKind::Platform}) {
    sqlite3* c = openOwn(file == DbFileKind::Main ? db : db + ".platform", SQLITE_OPEN_READONLY, error);
    if (c == nullptr) return {};
    for (const auto& [kind, table] : tables) {
      if (kind != file) continue;
      sqlite3_stmt* st = nullptr;
      const std::string sql = "SELECT rowid, * FROM " + quotedName(table) + " ORDER BY rowid";
      if (sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = "cannot read " + table + ": " + sqlite3_errmsg(c);
        sqlite3_close(c);
        return {};
      }
      std::vector<std::string> columns;
      for (int i = 1; i < sqlite3_column_count(st); ++i) columns.emplace_back(sqlite3_column_name(st, i));
      while (sqlite3_step(st) == SQLITE_ROW) {
        RowChange row;
        row.file = file;
        row.table = table;
        row.rowid = sqlite3_column_int64(st, 0);
        row.columns = columns;
        row.after.present = true;
        for (int i = 1; i < sqlite3_column_count(st); ++i) row.after.values.push_back(columnValue(st, i));
        out.push_back(std::move(row));
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(c);
  }
  return out;
}

std::vector<mm::db::SqlRow> queryRows(mm::oracle::ReadFiles& files, const std::string& sql,
                                      const std::vector<std::pair<std::string, mm::db::SqlValue>>& binds,
                                      std::string& error) {
  std::vector<mm::db::SqlRow> out;
  sqlite3* c = files.main(&error);
  if (c == nullptr) return out;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
  for (const auto& [name, value] : binds) {
    const int at = ok ? sqlite3_bind_parameter_index(st, name.c_str()) : 0;
    ok = ok && at != 0 && bind(st, at, value);
  }
  int step = SQLITE_ROW;
  while (ok && (step = sqlite3_step(st)) == SQLITE_ROW) {
    mm::db::SqlRow row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) row.push_back(columnValue(st, i));
    out.push_back(std::move(row));
  }
  if (!ok || step != SQLITE_DONE) {
    error = sql + ": " + sqlite3_errmsg(c);
    out.clear();
  }
  sqlite3_finalize(st);
  return out;
}

std::optional<std::string> queryOneValue(mm::oracle::ReadFiles& files, const std::string& sql, std::string& error) {
  sqlite3* c = files.main(&error);
  if (c == nullptr) return std::nullopt;
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> out;
  if (sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error = sql + ": " + sqlite3_errmsg(c);
  } else {
    const int step = sqlite3_step(st);
    if (step == SQLITE_ROW) out = mm::db::asText(columnValue(st, 0));
    else if (step == SQLITE_DONE) out = "";
    else error = sql + ": " + sqlite3_errmsg(c);
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace mm::test

// The row trace for other oracles (RowsReadWatch.h).
namespace mm::test {

struct RowsReadWatch::Noted {
  Noting noting;
};

RowsReadWatch::RowsReadWatch() : noted_(std::make_unique<Noted>()) {}
RowsReadWatch::~RowsReadWatch() = default;

std::vector<RowRead> RowsReadWatch::rows() const { return noted_->noting.rows(); }

}  // namespace mm::test
