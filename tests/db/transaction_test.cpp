// The transaction model: outer and nested DBtran, objects without a
// transaction, read sessions, two writing threads, the platform file and the
// fault hook.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

// The integer primary keys let SQLite number the rows, so the tests insert just a tag or a text.
// HostSettings is not created here; the platform-file test uses it from the other database file.
const std::vector<std::string> kDdl = {"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)",
                                       "CREATE TABLE Log (id INTEGER PRIMARY KEY, text TEXT)"};

// gtest builds a new fixture for each test, so each starts with its own TestDb and the tables of
// kDdl.
class TransactionTest : public ::testing::Test {
 protected:
  mm::test::TestDb db{kDdl};
  // Names no transaction: the row joins whatever transaction the calling thread has open, and is
  // committed at once when there is none.
  void add(const char* tag) { db.exec("INSERT INTO Item (tag) VALUES (?1)", {std::string(tag)}); }
  int64_t items(const char* tag) { return db.count("Item", "tag = ?1", {std::string(tag)}); }
};

}  // namespace

TEST_F(TransactionTest, CommitAndRollbackAreVisibleFromAnotherConnection) {
  DBtran tran(false);
  ASSERT_EQ(tran.startTran(), 0);
  // Bit 4 of the state is set while the transaction is open. The mask keeps the check independent
  // of the other bits.
  EXPECT_EQ(tran.getState() & 4, 4);
  add("committed");
  // The row is inserted but not committed, so committedCount must still miss it. This is what lets
  // the later checks tell a commit from a mere insert.
  EXPECT_EQ(db.committedCount("Item"), 0);
  ASSERT_EQ(tran.commitTran(false), 0);
  EXPECT_EQ(tran.getState() & 4, 0);
  EXPECT_EQ(db.committedCount("Item"), 1);

  // The same object is started again after its commit, so one DBtran can carry several
  // transactions in turn.
  ASSERT_EQ(tran.startTran(), 0);
  add("rolled back");
  ASSERT_EQ(tran.rollbackTran(), 0);
  EXPECT_EQ(db.committedCount("Item"), 1);
  EXPECT_EQ(items("rolled back"), 0);
}

TEST_F(TransactionTest, NestedRolledBackInsideCommittedOuterLeavesOnlyTheOuterRows) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  add("outer");
  DBtran nested;
  ASSERT_EQ(nested.startTran(), 0);
  add("nested");
  ASSERT_EQ(nested.rollbackTran(), 0);
  ASSERT_EQ(outer.commitTran(false), 0);
  EXPECT_EQ(db.committedCount("Item", "tag = 'outer'"), 1);
  EXPECT_EQ(db.committedCount("Item", "tag = 'nested'"), 0);
}

// Nested levels opened one after another at the same depth, and one inside
// another, each end only their own work.
TEST_F(TransactionTest, NestedLevelsAtOneDepthInTurnEachEndOnlyTheirOwnWork) {
  // Starts TRAN and adds a row tagged TAG inside it.
  const auto openWith = [this](DBtran& tran, const char* tag) {
    // A failing ASSERT returns from this lambda and not from the test: the row is then not added,
    // but the caller carries on.
    ASSERT_EQ(tran.startTran(), 0);
    add(tag);
  };
  DBtran outer;
  openWith(outer, "outer");
  // With outer at depth 1, kept opens at 2, dropped at 3 and deeper at 4. Once they have ended,
  // undone opens at depth 2 again, where kept was just committed, so its rollback must not reach
  // back to kept's row. Three rounds repeat this inside the same outer transaction.
  for (int round = 0; round < 3; ++round) {
    DBtran kept, dropped, deeper, undone;
    openWith(kept, "kept");
    openWith(dropped, "dropped");
    openWith(deeper, "deeper");
    // This commit merely hands the row to dropped, whose rollback on the next line takes it away.
    ASSERT_EQ(deeper.commitTran(false), 0);
    ASSERT_EQ(dropped.rollbackTran(), 0);
    ASSERT_EQ(kept.commitTran(false), 0);
    openWith(undone, "undone");
    ASSERT_EQ(undone.rollbackTran(), 0);
  }
  ASSERT_EQ(outer.commitTran(false), 0);
  // kept adds one row in each of three rounds, hence 3. deeper ends at 0 although it committed,
  // because the level around it was rolled back.
  const struct {
    const char* tag;
    int64_t rows;
  } expected[] = {{"outer", 1}, {"kept", 3}, {"dropped", 0}, {"deeper", 0}, {"undone", 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(db.committedCount("Item", "tag = '" + std::string(e.tag) + "'"), e.rows) << e.tag;
  }
}

TEST_F(TransactionTest, NestedCommittedInsideRolledBackOuterLeavesNothing) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  add("outer");
  DBtran nested;
  ASSERT_EQ(nested.startTran(), 0);
  add("nested");
  // A nested commit returns 0 before anything is permanent; the row still depends on how outer
  // ends.
  ASSERT_EQ(nested.commitTran(false), 0);
  ASSERT_EQ(outer.rollbackTran(), 0);
  EXPECT_EQ(db.committedCount("Item"), 0);
}

TEST_F(TransactionTest, NestedEndedByItsOuterReportsAnErrorOnItsOwnEnd) {
  for (bool outerCommits : {true, false}) {
    DBtran outer;
    ASSERT_EQ(outer.startTran(), 0);
    DBtran nested;
    ASSERT_EQ(nested.startTran(), 0);
    add("shared");
    // The outer transaction is ended while nested is still open, once by commit and once by
    // rollback.
    ASSERT_EQ(outerCommits ? outer.commitTran(false) : outer.rollbackTran(), 0);
    // Ending the outer already clears the open bit of the nested object, before nested makes any
    // call of its own.
    EXPECT_EQ(nested.getState() & 4, 0);
    mm::log::Capture capture;
    EXPECT_EQ(nested.commitTran(false), kErrTranEnded);
    // Counted before the rollback below, so the one message belongs to the commit.
    EXPECT_EQ(capture.count(mm::log::Level::Error, "already ended"), 1);
    EXPECT_EQ(nested.rollbackTran(), kErrTranEnded);
    EXPECT_EQ(db.committedCount("Item", "tag = 'shared'"), outerCommits ? 1 : 0);
    // No transaction is open here, so the delete takes effect at once. Without it the row
    // committed in the first round would still be there in the second, which expects 0.
    db.exec("DELETE FROM Item");
    // The thread has no transaction left: a new one starts cleanly.
    DBtran next;
    EXPECT_EQ(next.startTran(), 0);
    EXPECT_EQ(next.commitTran(false), 0);
  }
}

TEST_F(TransactionTest, WorkWithoutATransactionSharesTheOpenOnesFate) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  DBtran neverStarted;
  DBtable table("Item", 0, &neverStarted);
  table.m_objectKind = 1;
  // SQLite numbers these rows from 1, so the condition matches the row added below.
  table.setWhere("id > %d", 0);
  add("inside");
  ASSERT_EQ(table.rowUpdate("tag = '%s'", "changed"), 0);
  // A DBtran that was not started returns 0, unlike one ended by its outer, which returns
  // kErrTranEnded. The call must not commit outer either: the zero counts at the end would show
  // it.
  EXPECT_EQ(neverStarted.commitTran(false), 0);  // nothing of its own to commit
  execSql(DbFile::Main, "INSERT INTO Log (text) VALUES (?1)", {std::string("platform call")});
  ASSERT_EQ(outer.rollbackTran(), 0);
  EXPECT_EQ(db.committedCount("Item"), 0);
  EXPECT_EQ(db.committedCount("Log"), 0);
}

TEST_F(TransactionTest, PlatformFileWritesAreNotPartOfTheMainTransaction) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  add("main");
  // Written while the main transaction is open, yet kept when that one rolls back, because the
  // platform file is a separate database with its own commit.
  SqlResult r = execSql(DbFile::Platform, "INSERT INTO HostSettings (name, value) VALUES (?1, ?2)",
                        {std::string("audit"), std::string("kept")});
  ASSERT_EQ(r.code, 0) << r.error;
  ASSERT_EQ(outer.rollbackTran(), 0);
  EXPECT_EQ(db.count("HostSettings", "name = 'audit'", {}, DbFile::Platform), 1);
}

TEST_F(TransactionTest, ReadSessionsLiveSideBySideWithAnOpenWriteTransaction) {
  add("before");
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  add("uncommitted");
  ReadSession first;
  ReadSession second;
  ASSERT_EQ(first.status(), 0) << first.error();
  ASSERT_EQ(second.status(), 0) << second.error();
  SqlResult a = first.exec("SELECT COUNT(*) FROM Item");
  SqlResult b = second.exec("SELECT tag FROM Item");
  ASSERT_EQ(a.code, 0) << a.error;
  // Inside the thread's write transaction the sessions see its own rows.
  EXPECT_EQ(asInt(a.rows[0][0]), 2);
  ASSERT_EQ(b.rows.size(), 2u);
  mm::log::Capture capture;
  SqlResult w = first.exec("INSERT INTO Item (tag) VALUES ('x')");
  EXPECT_EQ(w.code, kErrWrongConnection);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "read-only"), 1);
  ASSERT_EQ(tran.commitTran(false), 0);
  // Still 2: the refused insert left no row and did not spoil the open transaction.
  EXPECT_EQ(db.committedCount("Item"), 2);
}

TEST_F(TransactionTest, TwoThreadsReadThenWriteAndBothCommit) {
  add("seed");
  std::atomic<int> ready{0};
  // Starting from -99 means a thread that stored no result cannot pass as a success.
  int codes[2] = {-99, -99};
  mm::log::Capture capture;
  // The first failing step skips the remaining ones and its code ends up in codes[k]. Each thread
  // writes its own element, and the test reads them after both joins.
  auto work = [&](int k) {
    ++ready;
    while (ready.load() < 2) {
    }  // both threads start their transactions at the same moment
    DBtran tran;
    int code = tran.startTran();
    DBtable item("Item", 0, &tran);
    item.m_objectKind = 1;
    int count = 0;
    // Reading before writing is the risky order in SQLite: two transactions that both begin as
    // readers can block each other when they turn to writing, and one then fails as locked.
    if (code == 0) code = item.getRowsInTable(&count, true);
    if (code == 0) {
      SqlResult r = execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {std::string("thread") + std::to_string(k)});
      code = r.code;
    }
    if (code == 0) code = tran.commitTran(false);
    codes[k] = code;
  };
  std::thread t0(work, 0), t1(work, 1);
  t0.join();
  t1.join();
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 0);
  EXPECT_FALSE(capture.contains("locked"));
  // The seed row and one row from each thread.
  EXPECT_EQ(db.committedCount("Item"), 3);
}

TEST_F(TransactionTest, FaultHookFailsTheNthStatementAndLeavesNoRows) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  // Set after startTran, so the two inserts below are the first and second statements counted.
  fault::failNth(fault::FaultOn::Statement, 2);
  SqlResult first = execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('one')");
  SqlResult second = execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('two')");
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(second.code, kErrInjected);
  ASSERT_EQ(tran.rollbackTran(), 0);
  // The first insert succeeded, so it is the rollback that removes its row.
  EXPECT_EQ(db.committedCount("Item"), 0);
}

TEST_F(TransactionTest, FaultHookFailingACommitRollsItBack) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  add("one");
  add("two");
  fault::failNth(fault::FaultOn::Commit, 1);
  EXPECT_EQ(tran.commitTran(false), kErrInjected);
  // A failed commit has ended the transaction too, so the caller owes no rollback and the next
  // startTran works.
  EXPECT_EQ(tran.getState() & 4, 0);
  EXPECT_EQ(db.committedCount("Item"), 0);
  DBtran next;
  EXPECT_EQ(next.startTran(), 0);
  EXPECT_EQ(next.commitTran(false), 0);
}

TEST_F(TransactionTest, TranWrapperOpensAndCommitsOnlyItsOwnTransaction) {
  {
    // Given no transaction, the wrapper opens one in ensureTran and commitIfOwnTran really commits
    // it.
    TranWrapper own(nullptr, "test");
    ASSERT_EQ(own.ensureTran(), 0);
    add("own");
    EXPECT_EQ(db.committedCount("Item"), 0);
    ASSERT_EQ(own.commitIfOwnTran(), 0);
    EXPECT_EQ(db.committedCount("Item"), 1);
  }
  DBtran given;
  ASSERT_EQ(given.startTran(), 0);
  {
    TranWrapper wrapper(&given, "test");
    ASSERT_EQ(wrapper.ensureTran(), 0);
    add("given");
    // Returns 0 without committing, since the transaction belongs to the caller. The count stays
    // at 1 and given can still roll the row back.
    ASSERT_EQ(wrapper.commitIfOwnTran(), 0);
  }
  EXPECT_EQ(db.committedCount("Item"), 1);
  ASSERT_EQ(given.rollbackTran(), 0);
  EXPECT_EQ(items("given"), 0);
}

// SQLite ends a transaction by itself on some errors (disk full, I/O error).
// The statements that follow must not run in autocommit as if nothing had
// happened, and the commit must report the loss.
TEST_F(TransactionTest, TransactionRolledBackByTheDatabaseRefusesLaterWritesAndFailsTheCommit) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  add("before");
  std::string error;
  sqlite3* conn = detail::connection(DbFile::Main, error);
  ASSERT_NE(conn, nullptr) << error;
  // Sent straight to the connection, this bypasses DBtran, so tran still believes it is open, just
  // as after a rollback by SQLite itself.
  ASSERT_EQ(sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

  SqlResult after = execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {std::string("after")});
  EXPECT_EQ(after.code, kErrTranEnded);
  EXPECT_NE(tran.commitTran(false), 0);
  EXPECT_EQ(tran.getState() & 4, 0);
  EXPECT_EQ(db.committedCount("Item"), 0);

  // The thread is usable again afterwards.
  add("later");
  EXPECT_EQ(db.committedCount("Item", "tag = 'later'"), 1);
}

// What a callee left open is rolled back from the point the caller marked:
// the caller's own transaction keeps its rows and stays usable, the left
// objects learn that they were ended.
TEST_F(TransactionTest, RollbackBeyondAMarkUndoesOnlyWhatWasOpenedAfterIt) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  add("caller");
  // Taken with outer open, so the mark is 1 and outer lies below it; left and leftNested bring the
  // count to 3 and are what gets undone.
  const size_t mark = openTranCount();
  EXPECT_EQ(mark, 1u);
  auto* left = new DBtran;  // left open by a callee that threw
  auto* leftNested = new DBtran;
  ASSERT_EQ(left->startTran(), 0);
  add("callee");
  ASSERT_EQ(leftNested->startTran(), 0);
  add("callee nested");
  EXPECT_EQ(openTranCount(), 3u);

  EXPECT_EQ(rollbackTransBeyond(mark), 0);
  EXPECT_EQ(openTranCount(), mark);
  EXPECT_EQ(rollbackTransBeyond(mark), 0);  // nothing more to do
  {
    mm::log::Capture capture;
    EXPECT_EQ(left->commitTran(false), kErrTranEnded);
  }
  // Both objects are deleted after their transactions were ended for them, so outer is still open
  // for the next insert.
  delete leftNested;
  delete left;
  add("caller after");
  ASSERT_EQ(outer.commitTran(false), 0);
  // The pattern matches "caller" and "caller after", one row from before the rollback and one from
  // after it.
  EXPECT_EQ(db.committedCount("Item", "tag LIKE 'caller%'"), 2);
  EXPECT_EQ(db.committedCount("Item", "tag LIKE 'callee%'"), 0);

  // With no mark, the whole transaction goes.
  auto* whole = new DBtran;
  ASSERT_EQ(whole->startTran(), 0);
  add("whole");
  // A mark of 0 leaves out nothing, so the outermost transaction is rolled back as well.
  EXPECT_EQ(rollbackTransBeyond(0), 0);
  EXPECT_EQ(openTranCount(), 0u);
  delete whole;
  EXPECT_EQ(db.committedCount("Item", "tag = 'whole'"), 0);
  add("autocommit");
  EXPECT_EQ(db.committedCount("Item", "tag = 'autocommit'"), 1);
}
