// The request transaction (platform/db/RequestTran.h), shown on a request
// of the test's own inside a RequestTranScope: what its writes, records,
// commit points, failed statements and failed commits leave once the scope
// is finished as a success or a failure; when a writing request holds the
// write turn (from its start, and again from its first statement after each
// commit, but not while it waits for its own workers); and that a reading
// request reads one snapshot, takes the read lock once and no write turn,
// and has its writes refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/DbResult.h"
#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/LayerCounts.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"
#include "support/UnwritableFiles.h"

using namespace mm::db;

namespace {

void item(const std::string& tag) {
  EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {tag}).code, kOk) << tag;
}

RecordFate note(const std::string& text, When when = When::WithTransaction) {
  return writeRecord({"test::note", "note", "INSERT INTO Notes (text) VALUES (:text)", {text}}, when);
}

int keep() {
  std::string error;
  return commitPoint(error);
}

struct Case {
  const char* name;
  std::function<void()> request;
  bool answeredSuccess;
  int finishCode;                  // what finish returns
  std::vector<std::string> items;  // left in the main file
  std::vector<std::string> notes;  // left in the platform file
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
  return {
      {"a writing request holds its transaction from before its first read; reads alone commit nothing",
       [] {
         EXPECT_TRUE(requestTranOpen());
         EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kOk);
         EXPECT_TRUE(requestTranOpen());
       },
       true, kOk, {}, {}},
      {"the first write opens it; a success commits the writes with their records",
       [] {
         item("a");
         EXPECT_TRUE(requestTranOpen());
         EXPECT_EQ(note("a"), RecordFate::Held);
         item("b");
       },
       true, kOk, {"a", "b"}, {"a"}},
      {"a failure undoes every write and drops the records",
       [] {
         item("a");
         note("a");
       },
       false, kOk, {}, {}},
      {"a record written at once stays after the failure",
       [] {
         item("a");
         EXPECT_EQ(note("refused", When::AtOnce), RecordFate::Written);
       },
       false, kOk, {}, {"refused"}},
      {"a platform class's own transaction is a savepoint: its commit keeps nothing by itself",
       [] {
         DBtran own;
         ASSERT_EQ(own.startTran(), kOk);
         EXPECT_EQ(transactionsAboveRequest(), 1u);
         item("a");
         ASSERT_EQ(own.commitTran(), kOk);
         EXPECT_EQ(transactionsAboveRequest(), 0u);
       },
       false, kOk, {}, {}},
      {"a commit point keeps what came before it",
       [] {
         item("a");
         note("a");
         ASSERT_EQ(keep(), kOk);
         EXPECT_FALSE(requestTranOpen());
         item("b");
       },
       false, kOk, {"a"}, {"a"}},
      {"a commit point with a transaction of the request's own open commits nothing",
       [] {
         DBtran own;
         ASSERT_EQ(own.startTran(), kOk);
         item("a");
         EXPECT_EQ(keep(), kErrMisuse);
         ASSERT_EQ(own.commitTran(), kOk);
       },
       false, kOk, {}, {}},
      {"undoing to the commit point, then writing what must stay",
       [] {
         item("kept");
         ASSERT_EQ(keep(), kOk);
         item("undone");
         std::string error;
         ASSERT_EQ(undoToCommitPoint(error), kOk);
         item("cleared");
         ASSERT_EQ(keep(), kOk);
       },
       false, kOk, {"kept", "cleared"}, {}},
      {"a statement that failed, then undone to the commit point: what is written after it may stay",
       [] {
         item("kept");
         ASSERT_EQ(keep(), kOk);
         fault::failNth(fault::FaultOn::Statement, 1);
         EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kErrInjected);
         item("undone");
         std::string error;
         ASSERT_EQ(undoToCommitPoint(error), kOk);
         item("cleared");
         ASSERT_EQ(keep(), kOk);
       },
       false, kOk, {"kept", "cleared"}, {}},
      {"a statement that failed before the writes: the success is refused and nothing stays",
       [] {
         EXPECT_NE(execSql(DbFile::Main, "SELECT * FROM NoSuchTable").code, kOk);
         item("a");
       },
       true, kErrRefused, {}, {}},
      {"a statement that failed after a commit point: the commit point's work stays, the rest does not",
       [] {
         item("a");
         ASSERT_EQ(keep(), kOk);
         fault::failNth(fault::FaultOn::Statement, 1);
         EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kErrInjected);
         item("b");
       },
       true, kErrRefused, {"a"}, {}},
      {"a write that failed and was passed over: the request cannot end as a success",
       [] {
         item("a");
         ASSERT_EQ(keep(), kOk);
         fault::failNth(fault::FaultOn::Statement, 1);
         EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('lost')").code, kErrInjected);
       },
       true, kErrRefused, {"a"}, {}},
      {"a platform class's own commit that failed and was passed over: no success either",
       [] {
         DBtran own;
         ASSERT_EQ(own.startTran(), kOk);
         item("lost");
         fault::failNth(fault::FaultOn::Commit, 1);
         EXPECT_EQ(own.commitTran(), kErrInjected);
       },
       true, kErrRefused, {}, {}},
      {"a statement that failed in a request that then changed nothing: its success stands",
       [] { EXPECT_NE(execSql(DbFile::Main, "SELECT * FROM NoSuchTable").code, kOk); }, true, kOk, {}, {}},
      {"a constraint the request handles is no failure of the database",
       [] {
         item("a");
         EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Item (id, tag) VALUES (1, 'again')").code, kErrConstraint);
       },
       true, kOk, {"a"}, {}},
      {"an injected constraint abort fails the n-th write alone, as a trigger's would",
       [] {
         item("a");
         fault::failNth(fault::FaultOn::Constraint, 2);
         EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kOk);  // reads are not counted
         item("b");
         EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('aborted')").code, kErrConstraint);
         EXPECT_FALSE(fault::faultPending(fault::FaultOn::Constraint));
         item("c");
       },
       true, kOk, {"a", "b", "c"}, {}},
      {"a commit point that failed: the request cannot end as a success, even with nothing open",
       [] {
         item("a");
         fault::failNth(fault::FaultOn::Commit, 1);
         EXPECT_EQ(keep(), kErrInjected);
         EXPECT_FALSE(requestTranOpen());
       },
       true, kErrRefused, {}, {}},
      {"after a failed commit point, later writes are not kept either",
       [] {
         item("a");
         fault::failNth(fault::FaultOn::Commit, 1);
         EXPECT_EQ(keep(), kErrInjected);
         item("b");
         EXPECT_EQ(keep(), kErrRefused);
         item("c");
       },
       true, kErrRefused, {}, {}},
      {"a record that cannot be written fails the commit and the change",
       [] {
         item("a");
         note("a");
         fault::failNth(fault::FaultOn::PlatformWrite, 1);
       },
       true, kErrInjected, {}, {}},
      {"a statement that failed, then undoing to the commit point: what is written next stays, no success",
       [] {
         item("mark");
         ASSERT_EQ(keep(), kOk);
         item("undone");
         fault::failNth(fault::FaultOn::Statement, 1);
         EXPECT_EQ(execSql(DbFile::Main, "UPDATE Item SET tag = 'lost'").code, kErrInjected);
         std::string error;
         ASSERT_EQ(undoToCommitPoint(error), kOk);
         item("cleared");
         EXPECT_EQ(keep(), kOk);
       },
       true, kErrRefused, {"mark", "cleared"}, {}},
      {"failWrites: a change the request cannot vouch for is not kept",
       [] {
         item("a");
         failWrites("a name could not be read");
       },
       true, kErrRefused, {}, {}},
  };
}

class RequestTran : public testing::TestWithParam<Case> {};

TEST_P(RequestTran, LeavesWhatTheRequestKept) {
  const Case& c = GetParam();
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  db.exec("CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)", {}, DbFile::Platform);
  mm::log::Capture quiet;
  {
    RequestTranScope scope(RequestAccess::Writes);
    c.request();  // a fault it arms and does not reach is for the finish
    std::string error;
    EXPECT_EQ(scope.finish(c.answeredSuccess, error), c.finishCode) << error;
    EXPECT_FALSE(requestTranOpen());
  }
  fault::clearFaults();
  EXPECT_EQ(openTranCount(), 0u);
  std::vector<std::string> items, notes;
  for (const SqlRow& row : db.rows("SELECT tag FROM Item ORDER BY id")) items.push_back(asText(row[0]));
  for (const SqlRow& row : db.rows("SELECT text FROM Notes ORDER BY id", {}, DbFile::Platform))
    notes.push_back(asText(row[0]));
  EXPECT_EQ(items, c.items);
  EXPECT_EQ(notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestTran, testing::ValuesIn(cases()));

// A scope's marks end with it: the next request on the thread starts clean.
TEST(RequestTranScopes, TheNextRequestStartsClean) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  mm::log::Capture quiet;
  {
    RequestTranScope scope(RequestAccess::Writes);
    item("a");
    failWrites("refused");
    std::string error;
    EXPECT_EQ(scope.finish(true, error), kErrRefused);
  }
  {
    RequestTranScope scope(RequestAccess::Writes);
    item("b");
    std::string error;
    EXPECT_EQ(scope.finish(true, error), kOk) << error;
  }
  EXPECT_EQ(db.committedCount("Item"), 1);
}

// Each commit of the request transaction is told to the commit point hook
// with what it was: a named commit point with the function that named it,
// the commit before an outside call, the request's own end (no commit
// point).
TEST(RequestTranScopes, EachCommitIsToldWithWhatItWas) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  mm::log::Capture quiet;
  std::vector<std::string> seen;
  fault::setCommitPointHook(
      [](void* context, const fault::CommitPoint& point) {
        auto& out = *static_cast<std::vector<std::string>*>(context);
        switch (point.kind) {
          case fault::CommitPoint::Kind::Named:
            out.push_back(std::string("named ") + (std::string(point.function).find("keep()") != std::string::npos &&
                                                           std::string(point.file).ends_with("request_tran_test.cpp")
                                                       ? "keep"
                                                       : point.function));
            break;
          case fault::CommitPoint::Kind::OutsideCall: out.push_back("outside call"); break;
          case fault::CommitPoint::Kind::End: out.push_back("end"); break;
        }
      },
      &seen);
  {
    RequestTranScope scope(RequestAccess::Writes);
    item("a");
    ASSERT_EQ(keep(), kOk);
    EXPECT_EQ(keep(), kOk);  // nothing written since: no commit
    item("b");
    std::string error;
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go) << error;
    item("c");
    EXPECT_EQ(scope.finish(true, error), kOk) << error;
  }
  fault::setCommitPointHook(nullptr, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"named keep", "outside call", "end"}));
  EXPECT_EQ(db.committedCount("Item"), 3);
}

// A request carried out inside another joins it: the inner scope's finish
// keeps nothing, the outer one decides.
TEST(RequestTranScopes, AnInnerScopeJoinsTheOuterOne) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  mm::log::Capture quiet;
  {
    RequestTranScope outer(RequestAccess::Writes);
    {
      RequestTranScope inner(RequestAccess::Writes);
      item("a");
      std::string error;
      EXPECT_EQ(inner.finish(true, error), kOk);
      EXPECT_TRUE(requestTranOpen());
    }
    std::string error;
    EXPECT_EQ(outer.finish(false, error), kOk);
  }
  EXPECT_EQ(db.committedCount("Item"), 0);
}

// Waits until N writers of the process wait for the write turn (a failure
// after ten seconds, so a writer that never queues cannot hang the test).
void awaitWriters(size_t n) {
  for (int k = 0; k < 10000 && detail::writersWaiting() != n; ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(detail::writersWaiting(), n);
}

int64_t itemCount() { return asInt(execSql(DbFile::Main, "SELECT count(*) FROM Item").rows.at(0).at(0)); }

// One row written by another thread in a transaction of its own: 0 or the
// first failing code.
int otherThreadWrites(const std::string& tag) {
  int code = -99;
  std::thread([&] {
    DBtran tran;
    code = tran.startTran();
    if (code == kOk) code = execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {tag}).code;
    if (code == kOk) code = tran.commitTran(false);
  }).join();
  return code;
}

// A writing request holds the write turn before it reads anything: a writer
// of another thread that asks meanwhile waits for the request's end, so
// what the request read still holds when it writes.
TEST(RequestTranScopes, AWritingRequestHoldsTheTurnFromBeforeItsFirstRead) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  int other = -99;
  std::thread writer;
  {
    RequestTranScope scope(RequestAccess::Writes);
    ASSERT_EQ(scope.beginCode(), kOk);
    EXPECT_TRUE(requestTranOpen());
    writer = std::thread([&] { other = otherThreadWrites("other"); });
    awaitWriters(1);
    // Decided on the count it read: the other writer cannot change it meanwhile.
    item("after " + std::to_string(itemCount()));
    std::string error;
    EXPECT_EQ(scope.finish(true, error), kOk) << error;
  }
  writer.join();
  EXPECT_EQ(other, kOk);
  std::vector<std::string> tags;
  for (const SqlRow& row : db.rows("SELECT tag FROM Item ORDER BY id")) tags.push_back(asText(row[0]));
  EXPECT_EQ(tags, (std::vector<std::string>{"after 0", "other"}));
}

// After a commit the request holds no turn (another writer goes on at once,
// no outside call waits behind it); its next statement, a read, takes the
// turn again and sees what the other writer committed.
TEST(RequestTranScopes, AfterACommitTheNextStatementTakesTheTurnAgain) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  RequestTranScope scope(RequestAccess::Writes);
  item("a");
  ASSERT_EQ(keep(), kOk);
  EXPECT_FALSE(requestTranOpen());
  EXPECT_EQ(otherThreadWrites("other"), kOk);
  EXPECT_EQ(itemCount(), 2);
  EXPECT_TRUE(requestTranOpen());
  std::string error;
  EXPECT_EQ(scope.finish(true, error), kOk) << error;
}

// A request transaction that changed nothing ends without a commit: an
// outside call and the request's end are then no commit points, and a commit
// fault armed for them stays pending.
TEST(RequestTranScopes, ATransactionThatChangedNothingEndsWithoutACommit) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  int points = 0;
  fault::setCommitPointHook([](void* count, const fault::CommitPoint&) { ++*static_cast<int*>(count); }, &points);
  fault::failNth(fault::FaultOn::Commit, 1);
  {
    RequestTranScope scope(RequestAccess::Writes);
    EXPECT_EQ(itemCount(), 0);
    std::string error;
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go);
    EXPECT_FALSE(requestTranOpen());
    EXPECT_EQ(itemCount(), 0);
    EXPECT_TRUE(requestTranOpen());
    EXPECT_EQ(scope.finish(true, error), kOk) << error;
  }
  EXPECT_TRUE(fault::faultPending(fault::FaultOn::Commit));
  fault::clearFaults();
  fault::setCommitPointHook(nullptr, nullptr);
  EXPECT_EQ(points, 0);
  EXPECT_EQ(openTranCount(), 0u);
}

// A writing request whose statement failed, or whose writes were refused,
// makes no outside call that acts or informs, even when it had changed
// nothing: what the call would do may rest on what it could not read, and no
// record of the call could be kept.  A call that takes back what it did
// goes.  Once it undid its work to its last commit point, the calls of what
// stays after the failure go again.  A reading request, which keeps nothing,
// still asks.
TEST(RequestTranScopes, ARequestWhoseWritesAreRefusedMakesNoOutsideCall) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  mm::log::Capture quiet;
  struct Refusal {
    const char* name;
    std::function<void()> before;
  };
  const std::vector<Refusal> refusals = {
      {"a failed read, nothing changed",
       [] {
         fault::failNth(fault::FaultOn::Statement, 1);
         EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kErrInjected);
       }},
      {"a failed read after a write",
       [] {
         item("a");
         fault::failNth(fault::FaultOn::Statement, 1);
         EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kErrInjected);
       }},
      {"writes refused", [] { failWrites("a name could not be read"); }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    RequestTranScope scope(RequestAccess::Writes);
    refusal.before();
    std::string error;
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Failed);
    EXPECT_NE(error, "");
    EXPECT_FALSE(requestTranOpen());
    // What the request undoes rests on what it did: it goes; a notice does not.
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Undoes, error), OutsideCall::Go) << error;
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Informs, error), OutsideCall::Failed);
    ASSERT_EQ(undoToCommitPoint(error), kOk) << error;
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go) << error;
    EXPECT_EQ(scope.finish(true, error), kErrRefused);
    fault::clearFaults();
  }
  EXPECT_EQ(db.committedCount("Item"), 0);
  {
    RequestTranScope scope(RequestAccess::Reads);
    fault::failNth(fault::FaultOn::Statement, 1);
    EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kErrInjected);
    std::string error;
    EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go) << error;
    fault::clearFaults();
  }
}

// A writing request that waits for workers of its own (threads with their
// own connections) holds no turn meanwhile, so the workers write at once;
// its next statement after the wait takes the turn again and reads what
// they wrote.  Holding a change at the wait is a misuse: logged, the turn
// kept.
TEST(RequestTranScopes, ARequestWaitingForItsOwnWorkersHoldsNoTurn) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  {
    RequestTranScope scope(RequestAccess::Writes);
    EXPECT_EQ(itemCount(), 0);
    {
      const OwnWorkersAwaited waiting;
      EXPECT_FALSE(requestTranOpen());
      EXPECT_EQ(otherThreadWrites("worker"), kOk);
    }
    EXPECT_EQ(itemCount(), 1);
    EXPECT_TRUE(requestTranOpen());
    item("decided");
    mm::log::Capture log;
    {
      const OwnWorkersAwaited waiting;
      EXPECT_TRUE(requestTranOpen());
    }
    EXPECT_EQ(log.count(mm::log::Level::Error, "waits for its workers"), 1);
    std::string error;
    EXPECT_EQ(scope.finish(true, error), kOk) << error;
  }
  EXPECT_EQ(db.committedCount("Item"), 2);
}

// A writing request whose turn does not come within the busy time-out
// begins nothing and says so; each of its statements then fails at once
// with that error (none waits for the turn again), and nothing is written.
TEST(RequestTranScopes, AWritingRequestWhoseTurnDoesNotComeBeginsNothing) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  ASSERT_EQ(setHostSetting("DbBusyTimeoutMs", "200"), 0);
  ASSERT_EQ(openDatabase(db.path()), 0);
  std::atomic<bool> holding{false}, done{false};
  std::thread holder([&] {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), kOk);
    holding = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tran.rollbackTran();
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  mm::log::Capture quiet;
  {
    const uint64_t turns = detail::writerTurnCounts().taken;
    RequestTranScope scope(RequestAccess::Writes);
    EXPECT_EQ(scope.beginCode(), kErrBusy) << scope.beginError();
    EXPECT_FALSE(requestTranOpen());
    EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kErrBusy);
    EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('lost')").code, kErrBusy);
    DBtran own;
    EXPECT_EQ(own.startTran(), kErrBusy);
    EXPECT_EQ(detail::writerTurnCounts().taken - turns, 1u);
  }
  done = true;
  holder.join();
  EXPECT_EQ(db.committedCount("Item"), 0);
}

// A writing request on a database whose main file or platform file the
// process cannot write (read-only to its user, met by the thread's
// connections opened after the file became so) may not run: its scope says
// so before it takes the write turn, naming the file, and each of its
// statements fails at once, so nothing is written and no record is left
// pending.  A reading request still reads.
class UnwritableFile : public testing::TestWithParam<bool> {};

// GetParam(): the platform file is read-only, else the main file.
TEST_P(UnwritableFile, AWritingRequestMayNotRunAReadingOneReads) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  item("a");
  closeDatabase();
  const std::map<std::string, std::vector<std::string>> rows = db.committedRows();
  const std::string file = GetParam() ? db.path() + ".platform" : db.path();
  const mm::test::ChildOutcome child = mm::test::runWhereUnwritable(
      {file}, [&] { openDatabase(db.path()); },
      [&](std::string& told) {
        closeThreadConnections();
        const mm::log::Capture quiet;
        const uint64_t turns = detail::writerTurnCounts().taken;
        int failed = 0;
        {
          RequestTranScope scope(RequestAccess::Writes);
          told = scope.beginError();
          if (scope.beginCode() != kErrReadOnly) failed |= 1;
          if (execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('lost')").code != kErrReadOnly) failed |= 2;
          if (detail::writerTurnCounts().taken != turns) failed |= 4;
          std::string error;
          if (scope.finish(true, error) != kOk) failed |= 8;
        }
        RequestTranScope reads(RequestAccess::Reads);
        const SqlResult r = execSql(DbFile::Main, "SELECT tag FROM Item");
        if (r.code != kOk || r.rows.size() != 1) failed |= 16;
        return failed;
      });
  if (child.notMade) GTEST_SKIP() << child.told;
  EXPECT_EQ(child.status, 0) << "1: the begin, 2: a write, 4: a turn taken, 8: the finish, 16: a read; " << child.told;
  EXPECT_EQ(child.told, file + " cannot be written by this process");
  EXPECT_EQ(db.committedRows(), rows);
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableFile, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return info.param ? "PlatformFile" : "MainFile";
});

// A reading request reads one snapshot from its first statement to its end,
// its rights reads included: a row another thread commits meanwhile, while
// the request runs and without waiting for it, is not seen; the read lock
// is taken once; the next request sees the row.
TEST(RequestTranScopes, AReadingRequestReadsOneSnapshotAndTakesNoTurn) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  item("a");
  {
    RequestTranScope scope(RequestAccess::Reads);
    const uint64_t locks = readTransactionsBegun();
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(otherThreadWrites("b"), kOk);
    EXPECT_EQ(itemCount(), 1);
    ReadSession rights;
    EXPECT_EQ(asInt(rights.exec("SELECT count(*) FROM Item").rows.at(0).at(0)), 1);
    EXPECT_EQ(readTransactionsBegun() - locks, 1u);
    EXPECT_FALSE(requestTranOpen());
    std::string error;
    EXPECT_EQ(scope.finish(true, error), kOk);
  }
  EXPECT_EQ(itemCount(), 2);
}

// A read that meets a damaged file ("database disk image is malformed")
// read something else than what is stored: its request, a reading one too,
// cannot end as a success, whatever its handler makes of the failed read (a
// list it takes as ended, say).  A read that fails otherwise is the
// handler's to answer.
TEST(RequestTranScopes, AReadOfADamagedFileFailsItsRequest) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  for (const char* tag : {"a", "b", "c"}) item(tag);
  const int64_t root = asInt(db.exec("SELECT rootpage FROM sqlite_master WHERE name = 'Item'").rows.at(0).at(0));
  const int64_t pageSize = asInt(db.exec("PRAGMA page_size").rows.at(0).at(0));
  closeDatabase();
  {
    // The table's page: a leaf that says it holds more cells than a page can.
    std::fstream file(db.path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((root - 1) * pageSize);
    const char leaf[] = {0x0d, 0, 0, static_cast<char>(0xff), static_cast<char>(0xff)};
    file.write(leaf, sizeof leaf);
  }
  std::string error;
  ASSERT_EQ(openDatabase(db.path(), &error), kOk) << error;
  struct Read {
    const char* name;
    const char* sql;
    int finished;
  };
  for (const Read& read : {Read{"damaged", "SELECT tag FROM Item", kErrRefused},
                           Read{"no such table", "SELECT tag FROM NoItem", kOk}}) {
    SCOPED_TRACE(read.name);
    for (const RequestAccess access : {RequestAccess::Reads, RequestAccess::Writes}) {
      RequestTranScope scope(access);
      const SqlResult r = execSql(DbFile::Main, read.sql);
      EXPECT_EQ(r.code, kErrStatement) << r.error;
      EXPECT_EQ(scope.finish(true, error), read.finished) << error;
    }
  }
}

// Outside a request each statement reads on its own: the count the test
// above holds to one grows with every statement.
TEST(RequestTranScopes, OutsideARequestEachStatementTakesTheReadLock) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  const uint64_t locks = readTransactionsBegun();
  itemCount();
  itemCount();
  EXPECT_EQ(readTransactionsBegun() - locks, 2u);
}

// A write of a reading request is refused, counted and logged, whether it
// is a statement, a write through a transaction of its own (which opens
// nothing) or an inner writing request, and the request cannot end as a
// success; its records are written at once.
TEST(RequestTranScopes, AReadingRequestsWritesAreRefused) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  db.exec("CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)", {}, DbFile::Platform);
  const uint64_t refused = readingRequestWritesRefused();
  mm::log::Capture log;
  {
    RequestTranScope scope(RequestAccess::Reads);
    EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('a')").code, kErrWrongConnection);
    {
      DBtran own;
      EXPECT_EQ(own.startTran(), kOk);
      EXPECT_EQ(execSql(DbFile::Main, "UPDATE Item SET tag = 'b'").code, kErrWrongConnection);
      EXPECT_EQ(own.commitTran(), kOk);
    }
    {
      RequestTranScope inner(RequestAccess::Writes);
      EXPECT_EQ(execSql(DbFile::Main, "DELETE FROM Item").code, kErrWrongConnection);
    }
    EXPECT_EQ(note("refused"), RecordFate::Written);
    EXPECT_EQ(itemCount(), 0);
    // The request meant to write and could not: it cannot end as a success.
    std::string error;
    EXPECT_EQ(scope.finish(true, error), kErrRefused);
  }
  EXPECT_EQ(readingRequestWritesRefused() - refused, 3u);
  EXPECT_EQ(log.count(mm::log::Level::Error, "request registered as reading is refused: "), 3);
  EXPECT_EQ(log.count(mm::log::Level::Error, "runs inside one registered as reading"), 1);
  EXPECT_EQ(db.committedCount("Item"), 0);
  EXPECT_EQ(db.count("Notes", "", {}, DbFile::Platform), 1);
}

}  // namespace
