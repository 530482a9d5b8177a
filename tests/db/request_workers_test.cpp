// A stop reaches everything a writing request does (platform/db/RequestWorkers.h,
// RequestTran.h): the threads it hands work to, the turn whose begin the
// database refuses, and what its reply says stayed.  On a request of the
// test's own: a "right" is a row of the test table Allowed, its question
// whether the row is still there, and another writer (a thread with
// connections of its own) takes it away while the request holds no turn.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "platform/sys/KvThreadPool.h"
#include "support/TestDb.h"
#include "support/WriteLockHolder.h"

using namespace mm::db;

namespace {

const std::vector<std::string> kTables = {"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)",
                                          "CREATE TABLE Allowed (name TEXT PRIMARY KEY)",
                                          "INSERT INTO Allowed (name) VALUES ('right')"};

// The question of the right, asked and remembered as the rights layer does.
void askRight() {
  rememberGrant("right", [](std::string& why) {
    ReadSession session;
    const SqlResult r = session.exists("SELECT 1 FROM Allowed WHERE name = 'right'");
    if (r.code == kOk) return Regrant::Holds;
    why = r.code == kNoData ? "the right was taken away." : "the right could not be read.";
    return r.code == kNoData ? Regrant::Withdrawn : Regrant::Unread;
  });
}

// Another writer's change, committed on a thread of its own.
void otherWriter(const std::string& sql) {
  std::thread([&sql] { EXPECT_EQ(execSql(DbFile::Main, sql).code, kOk) << sql; }).join();
}

int keep() {
  std::string error;
  return commitPoint(error);
}

// A pool item that waits until the test lets it go, then asks for a call
// of each kind as a worker of the request would make it.
struct WorkerCalls {
  std::mutex mutex;
  std::condition_variable changed;
  bool go = false;
  std::vector<OutsideCall> answers;  // acts, informs, undoes
  std::string error;                 // the call that acts'

  static void* run(void* self) {
    auto& calls = *static_cast<WorkerCalls*>(self);
    {
      std::unique_lock<std::mutex> lock(calls.mutex);
      calls.changed.wait(lock, [&] { return calls.go; });
    }
    std::string error;
    const OutsideCall acts = beforeOutsideCall(false, CallKind::Acts, error);
    std::string ignored;
    const OutsideCall informs = beforeOutsideCall(false, CallKind::Informs, ignored);
    const OutsideCall undoes = beforeOutsideCall(false, CallKind::Undoes, ignored);
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.answers = {acts, informs, undoes};
    calls.error = error;
    return nullptr;
  }
  void letGo() {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
    changed.notify_all();
  }
};

using mm::test::TestDb;

class RequestWorkers : public ::testing::Test {
 protected:
  TestDb db{kTables};
  mm::log::Capture quiet;
};

// A worker's call that acts asks the rights the request was granted again
// first: while they hold it goes; once one was taken away it is refused
// with the reason, while its calls that inform or undo go.  The request
// then takes over the stop its worker found, even when the right came back
// meanwhile, and hands over no more work.
TEST_F(RequestWorkers, AWorkersCallThatActsIsHeldToTheRequestsRights) {
  RequestTranScope scope(RequestAccess::Writes);
  askRight();
  ASSERT_EQ(keep(), kOk);
  KvThreadPool pool;
  ASSERT_TRUE(pool.initThreadPool("workers", 0xFFFFFFFF, 1, 1, 1));

  WorkerCalls held;
  ASSERT_NE(pool.doWork(&WorkerCalls::run, &held), -1);
  held.letGo();
  ASSERT_TRUE(pool.waitForAllThreads(true, true, true, -1));
  EXPECT_EQ(held.answers, (std::vector<OutsideCall>{OutsideCall::Go, OutsideCall::Go, OutsideCall::Go}))
      << held.error;

  WorkerCalls taken;
  ASSERT_NE(pool.doWork(&WorkerCalls::run, &taken), -1);
  otherWriter("DELETE FROM Allowed");
  taken.letGo();
  ASSERT_TRUE(pool.waitForAllThreads(true, true, true, -1));
  EXPECT_EQ(taken.answers, (std::vector<OutsideCall>{OutsideCall::Withdrawn, OutsideCall::Go, OutsideCall::Go}));
  EXPECT_EQ(taken.error, "the right was taken away.");

  otherWriter("INSERT INTO Allowed (name) VALUES ('right')");
  EXPECT_TRUE(rightsWithdrawn().empty()) << "the request itself has not asked since";
  WorkerCalls never;
  EXPECT_EQ(pool.doWork(&WorkerCalls::run, &never), -1) << "a stopped request hands over no more work";
  EXPECT_EQ(rightsWithdrawn(), "the right was taken away.");
  std::string error;
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
  scope.finish(false, error);
}

// The request's own stop reaches a worker that runs on: its next call that
// acts is refused with the request's reason, without asking again.
TEST_F(RequestWorkers, TheRequestsStopReachesAWorkerThatRunsOn) {
  RequestTranScope scope(RequestAccess::Writes);
  askRight();
  ASSERT_EQ(keep(), kOk);
  KvThreadPool pool;
  ASSERT_TRUE(pool.initThreadPool("workers", 0xFFFFFFFF, 1, 1, 1));
  WorkerCalls calls;
  ASSERT_NE(pool.doWork(&WorkerCalls::run, &calls), -1);
  stopRequest("a value the request decided on was changed.");
  calls.letGo();
  ASSERT_TRUE(pool.waitForAllThreads(true, true, true, -1));
  EXPECT_EQ(calls.answers, (std::vector<OutsideCall>{OutsideCall::Withdrawn, OutsideCall::Go, OutsideCall::Go}));
  EXPECT_EQ(calls.error, "a value the request decided on was changed.");
  std::string error;
  scope.finish(false, error);
}

// The turn in which the granted rights are asked again before a call that
// acts cannot begin (another connection holds the write lock past the busy
// time-out): the request is stopped there, its reason saying the database
// was busy; the call that acts is refused, while one that takes back what
// the request did goes, also after a statement of the request failed on the
// lock.  Nothing it stopped stays stopped.
TEST_F(RequestWorkers, ABusyDatabaseAtTheGrantsTurnStopsTheRequestButItsUndoingCallsGo) {
  ASSERT_EQ(setHostSetting("DbBusyTimeoutMs", "200"), 0);
  ASSERT_EQ(openDatabase(db.path()), 0);
  RequestTranScope scope(RequestAccess::Writes);
  askRight();
  std::string error;
  ASSERT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go) << error;  // the job stopped
  {
    const mm::test::WriteLockHolder lock(db.path());
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
    EXPECT_NE(error.find("The database was busy"), std::string::npos) << error;
    EXPECT_TRUE(rightsUnread());
    EXPECT_FALSE(stopTookBack());
    EXPECT_NE(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kOk);
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Undoes, error), OutsideCall::Go) << error;  // the job woken
    EXPECT_TRUE(stopTookBack());
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
  }
  EXPECT_NE(scope.finish(true, error), kOk);
}

// What a stopped request's reply says stayed: nothing taken back until its
// failure handling, after its undo to its last commit point, writes what
// must stay (a mark cleared) or makes a call that undoes.  A call the stop
// kept from being made is the request's last one until another goes or the
// undo (lastCallNotMade).
TEST_F(RequestWorkers, AStoppedRequestTellsWhetherItsFailureHandlingTookSomethingBack) {
  struct Case {
    const char* name;
    bool writes;   // the failure handling writes (and keeps) a row
    bool undoes;   // it makes a call that undoes
    bool tookBack;
  } cases[] = {
      {"nothing after the stop", false, false, false},
      {"a mark cleared and kept", true, false, true},
      {"a call that undoes", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      RequestTranScope scope(RequestAccess::Writes);
      askRight();
      ASSERT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('mark set')").code, kOk);
      ASSERT_EQ(keep(), kOk);
      otherWriter("DELETE FROM Allowed");
      EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kOk);
      ASSERT_FALSE(rightsWithdrawn().empty());
      std::string error;
      EXPECT_FALSE(lastCallNotMade());
      EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
      EXPECT_TRUE(lastCallNotMade());
      ASSERT_EQ(undoToCommitPoint(error), kOk) << error;
      EXPECT_FALSE(lastCallNotMade());
      if (c.writes) {
        EXPECT_EQ(execSql(DbFile::Main, "DELETE FROM Item WHERE tag = 'mark set'").code, kOk);
        EXPECT_TRUE(stopTookBack()) << "held by the open turn";
        EXPECT_EQ(keep(), kOk);
      }
      if (c.undoes) {
        EXPECT_EQ(beforeOutsideCall(false, CallKind::Undoes, error), OutsideCall::Go) << error;
      }
      EXPECT_EQ(stopTookBack(), c.tookBack);
      scope.finish(false, error);
    }
    EXPECT_FALSE(stopTookBack()) << "the request's end forgets it";
    EXPECT_EQ(db.committedCount("Item"), c.writes ? 0 : 1);
    if (!c.writes) otherWriter("DELETE FROM Item");
    otherWriter("INSERT INTO Allowed (name) VALUES ('right')");
  }
}

}  // namespace
