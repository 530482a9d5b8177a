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

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/db/Database.h"
#include "platform/db/LayerCounts.h"

namespace mm::test {
namespace {

using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

// How long the second writer holds its change for a request that never
// waits for it, and how long a pair's child may take: far beyond any run.
constexpr auto kLongest = std::chrono::seconds(60);

// A connection of the test's own to PATH, without the change record's hook.
sqlite3* openOwn(const std::string& path, int flags, std::string& error) {
  sqlite3* c = nullptr;
  if (sqlite3_open_v2(path.c_str(), &c, flags, nullptr) != SQLITE_OK) {
    error = "cannot open " + path + ": " + (c ? sqlite3_errmsg(c) : "out of memory");
    sqlite3_close(c);
    return nullptr;
  }
  sqlite3_preupdate_hook(c, nullptr, nullptr);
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

}  // namespace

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

bool snapshotDatabase(const std::string& db, const std::string& to, std::string& error) {
  for (const char* suffix : {"", ".platform"}) {
    const std::string target = to + suffix;
    std::error_code ec;
    std::filesystem::remove(target, ec);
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

WatchedRun runWatched(const CorpusRequest& request, int user, const std::string& db) {
  WatchedRun out;
  const mm::oracle::ChangeWatch watch(db);
  out.run = runRequest(request, user, db);
  out.changes = watch.changes(out.error);
  return out;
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
  if (sqlite3* settings = openOwn(db + ".platform", SQLITE_OPEN_READWRITE, error)) {
    const bool set = exec(settings,
                          "INSERT OR REPLACE INTO HostSettings (name, value) VALUES ('DbBusyTimeoutMs', '" +
                              std::to_string(std::chrono::milliseconds(kLongest).count()) + "')",
                          error);
    sqlite3_close(settings);
    if (!set) return false;
  } else {
    return false;
  }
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
      std::string quoted = "\"";
      for (char ch : table) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      quoted += "\"";
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(c, ("SELECT rowid, * FROM " + quoted + " ORDER BY rowid").c_str(), -1, &st, nullptr) !=
          SQLITE_OK) {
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

std::optional<std::string> queryOneValue(const std::string& db, const std::string& sql, std::string& error) {
  sqlite3* c = openOwn(db, SQLITE_OPEN_READONLY, error);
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
  sqlite3_close(c);
  return out;
}

}  // namespace mm::test
