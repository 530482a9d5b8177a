// Records committed with their change (platform/db/PendingRecords.h), shown
// on a record kind of the test's own (a Notes table of the platform file,
// with a text holding a NUL byte, a real, a 64-bit integer and a null, so
// that a record read back from the pending table is seen whole):
//   - a child process ended (fork, then _exit from the record step hook) at
//     each step of a commit and of the move after it, and at each step of
//     the move that the next open runs: the database opened again holds the
//     change and each of its records once, or, for a change that was not
//     committed, neither;
//   - a platform file that refuses the move (a trigger, a lock held past the
//     busy time-out): the request answers success, its records stay pending,
//     and the next move of another thread or the next open moves them once;
//   - two processes committing at once while some records are refused at
//     every move: once the refusal ends, each record is there once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

using namespace mm::db;
using fault::RecordStep;

namespace mm::db::fault {
void PrintTo(RecordStep step, std::ostream* os) {
  static const char* const kNames[] = {"PendingWritten", "MainCommitted", "RecordsCopied", "PlatformCommitted",
                                       "PendingRemoved"};
  *os << kNames[static_cast<int>(step)];
}
}  // namespace mm::db::fault

namespace {

constexpr int kDied = 42;      // a child ended by the step hook
constexpr int kFinished = 7;   // a child that ran to its end
constexpr int kWorkFailed = 3;  // a child whose work did not go as it must

const std::string kNotesDdl =
    "CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL, amount REAL, count INTEGER, absent TEXT)";

// The values of one note: every kind a record binds.
SqlRow noteValues(const std::string& text) {
  return {text + std::string("\0end", 4), 2.5, int64_t{0x7fffffff12345678}, nullptr};
}

RecordFate note(const std::string& text) {
  SqlRow v = noteValues(text);
  return writeRecord({"test::note", "note",
                      "INSERT INTO Notes (text, amount, count, absent) VALUES (:text, :amount, :count, :absent)",
                      std::move(v)});
}

// One change: an Item row and its notes, committed by one DBtran.
bool change(const std::string& tag, const std::vector<std::string>& notes) {
  DBtran t;
  if (t.startTran() != kOk) return false;
  if (execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {tag}).code != kOk) return false;
  for (const std::string& text : notes)
    if (note(text) != RecordFate::Held) return false;
  return t.commitTran() == kOk;
}

std::atomic<int> g_dieAt{-1};

void dieAtStep(void*, RecordStep step) {
  if (static_cast<int>(step) == g_dieAt.load()) _exit(kDied);
}

// Runs WORK in a child process on the database at PATH, ended at DIEAT (when
// given) by the step hook: its exit status.  The parent holds no connection
// across the fork and opens none until the child is gone.
int inChild(const std::string& path, int dieAt, const std::function<bool()>& work) {
  closeDatabase();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    mm::log::setQuiet(true);
    g_dieAt.store(dieAt);
    fault::setRecordStepHook(dieAtStep, nullptr);
    const bool ok = openDatabase(path) == kOk && work();
    _exit(ok ? kFinished : kWorkFailed);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PendingRecordsTest : public testing::Test {
 public:
  PendingRecordsTest() : db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"}) {
    db.exec(kNotesDdl, {}, DbFile::Platform);
  }

  void reopen() {
    closeDatabase();
    ASSERT_EQ(openDatabase(db.path()), kOk);
  }

  std::vector<std::string> items() {
    std::vector<std::string> out;
    for (const SqlRow& row : db.rows("SELECT tag FROM Item ORDER BY id")) out.push_back(asText(row[0]));
    return out;
  }

  // The notes' texts in the order they stand; each note's values must be whole.
  std::vector<std::string> notes() {
    std::vector<std::string> out;
    for (SqlRow row : db.rows("SELECT text, amount, count, absent FROM Notes ORDER BY id", {}, DbFile::Platform)) {
      std::string text = asText(row[0]);
      const std::string shown = text.substr(0, text.find('\0'));
      EXPECT_EQ(row, noteValues(shown)) << shown;
      out.push_back(shown);
    }
    return out;
  }

  int64_t pending() { return db.count("PendingPlatformRecords"); }
  int64_t movedIds() { return db.count(kMovedRecordsTable, "", {}, DbFile::Platform); }

  mm::test::TestDb db;
};

struct Crash {
  RecordStep step;
  bool kept;  // the change was committed before the process ended
};

void PrintTo(const Crash& c, std::ostream* os) { fault::PrintTo(c.step, os); }

class ACommitThatEnds : public PendingRecordsTest, public testing::WithParamInterface<Crash> {};

TEST_P(ACommitThatEnds, LeavesTheChangeWithEachRecordOnceOrNeither) {
  ASSERT_TRUE(change("before", {"0"}));
  const int status = inChild(db.path(), static_cast<int>(GetParam().step), [] { return change("x", {"a", "b"}); });
  ASSERT_EQ(status, kDied);
  reopen();  // the open moves what the child left pending
  const bool kept = GetParam().kept;
  using Texts = std::vector<std::string>;
  EXPECT_EQ(items(), (kept ? Texts{"before", "x"} : Texts{"before"}));
  EXPECT_EQ(notes(), (kept ? Texts{"0", "a", "b"} : Texts{"0"}));
  EXPECT_EQ(pending(), 0);

  // Another open finds nothing to move; the next commit forgets the moved
  // ids whose pending rows are gone.
  reopen();
  ASSERT_TRUE(change("after", {"c"}));
  EXPECT_EQ(notes(), (kept ? Texts{"0", "a", "b", "c"} : Texts{"0", "c"}));
  EXPECT_EQ(pending(), 0);
  EXPECT_EQ(movedIds(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, ACommitThatEnds,
                         testing::Values(Crash{RecordStep::PendingWritten, false},
                                         Crash{RecordStep::MainCommitted, true},
                                         Crash{RecordStep::RecordsCopied, true},
                                         Crash{RecordStep::PlatformCommitted, true},
                                         Crash{RecordStep::PendingRemoved, true}));

class AnOpenThatEndsWhileMoving : public PendingRecordsTest, public testing::WithParamInterface<RecordStep> {};

TEST_P(AnOpenThatEndsWhileMoving, LeavesEachRecordOnce) {
  ASSERT_EQ(inChild(db.path(), static_cast<int>(RecordStep::MainCommitted), [] { return change("x", {"a", "b"}); }),
            kDied);
  // A second process opens the database and ends inside the move of the open.
  ASSERT_EQ(inChild(db.path(), static_cast<int>(GetParam()), [] { return true; }), kDied);
  reopen();
  EXPECT_EQ(items(), std::vector<std::string>{"x"});
  EXPECT_EQ(notes(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, AnOpenThatEndsWhileMoving,
                         testing::Values(RecordStep::RecordsCopied, RecordStep::PlatformCommitted,
                                         RecordStep::PendingRemoved));

// How the platform file refuses the move, and how that ends.
struct Refusal {
  const char* name;
  std::function<void(PendingRecordsTest&)> start;
  std::function<void(PendingRecordsTest&)> end;
  std::vector<std::string> movedAtOnce;  // the notes the refused move still wrote
};

// A raw connection of "another process" holding the platform file's write lock.
sqlite3* g_locker = nullptr;

std::vector<Refusal> refusals() {
  return {
      {"a trigger refuses one record",
       [](PendingRecordsTest& t) {
         t.db.exec("CREATE TRIGGER NoB BEFORE INSERT ON Notes WHEN substr(NEW.text, 1, 1) = 'b' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                   {}, DbFile::Platform);
       },
       [](PendingRecordsTest& t) { t.db.exec("DROP TRIGGER NoB", {}, DbFile::Platform); },
       {"a"}},
      {"another process holds the platform file past the busy time-out",
       [](PendingRecordsTest& t) {
         ASSERT_EQ(setHostSetting("DbBusyTimeoutMs", "50"), kOk);
         t.reopen();
         ASSERT_EQ(sqlite3_open_v2((t.db.path() + ".platform").c_str(), &g_locker, SQLITE_OPEN_READWRITE, nullptr),
                   SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(g_locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       [](PendingRecordsTest&) {
         sqlite3_exec(g_locker, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close_v2(g_locker);
         g_locker = nullptr;
       },
       {}},
  };
}

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ARefusedMove : public PendingRecordsTest, public testing::WithParamInterface<std::tuple<Refusal, bool>> {};

TEST_P(ARefusedMove, LeavesTheRecordsPendingUntilALaterMove) {
  const Refusal& refusal = std::get<0>(GetParam());
  const bool byOpen = std::get<1>(GetParam());
  refusal.start(*this);
  {
    mm::log::Capture capture;
    RequestTranScope request(RequestAccess::Writes);
    ASSERT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('x')").code, kOk);
    EXPECT_EQ(note("a"), RecordFate::Held);
    EXPECT_EQ(note("b"), RecordFate::Held);
    std::string error;
    EXPECT_EQ(request.finish(true, error), kOk) << error;  // the change and its records are committed
    EXPECT_GE(capture.count(mm::log::Level::Error, "stay"), 1);
  }
  refusal.end(*this);
  EXPECT_EQ(items(), std::vector<std::string>{"x"});
  EXPECT_EQ(notes(), refusal.movedAtOnce);
  EXPECT_EQ(pending(), 2 - static_cast<int64_t>(refusal.movedAtOnce.size()));

  std::vector<std::string> want{"a", "b"};
  if (byOpen) {
    reopen();
  } else {
    bool ok = false;
    std::thread([&] { ok = change("y", {"c"}); }).join();
    ASSERT_TRUE(ok);
    want.push_back("c");
  }
  EXPECT_EQ(notes(), want);
  EXPECT_EQ(pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ARefusedMove, testing::Combine(testing::ValuesIn(refusals()), testing::Bool()));

// Two processes commit changes with records at once, each moving after its
// own commits while records of both are refused at every move; then the
// refusal ends and the database is opened again.
TEST_F(PendingRecordsTest, TwoProcessesMovingAtOnceWriteEachRecordOnce) {
  db.exec("CREATE TRIGGER NoSeven BEFORE INSERT ON Notes WHEN instr(NEW.text, '-7') > 0 "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END",
          {}, DbFile::Platform);
  constexpr int kChanges = 30;
  auto work = [](char who) {
    return [who] {
      for (int i = 0; i < kChanges; ++i) {
        const std::string n = std::string(1, who) + std::to_string(i);
        if (!change(n, {n + "-1", n + "-7"})) return false;
      }
      return true;
    };
  };
  closeDatabase();
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (char who : {'p', 'q'}) {
    const pid_t pid = fork();
    if (pid == 0) {
      mm::log::setQuiet(true);
      _exit(openDatabase(db.path()) == kOk && work(who)() ? kFinished : kWorkFailed);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kFinished) << status;
  }
  mm::log::setQuiet(true);  // the open's move is refused again, once per record
  ASSERT_EQ(openDatabase(db.path()), kOk);
  mm::log::setQuiet(false);
  EXPECT_EQ(pending(), kChanges * 2);  // the refused ones
  db.exec("DROP TRIGGER NoSeven", {}, DbFile::Platform);
  reopen();
  std::map<std::string, int> seen;
  for (const std::string& text : notes()) ++seen[text];
  EXPECT_EQ(seen.size(), 4u * kChanges);
  for (const auto& [text, count] : seen) EXPECT_EQ(count, 1) << text;
  EXPECT_EQ(db.count("Item"), 2 * kChanges);
  EXPECT_EQ(pending(), 0);
}

}  // namespace
