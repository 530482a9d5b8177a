// The engine under the binding objects: transaction objects that are never
// started, streaming cursors (early stops, two at once, writes while walking),
// reads of rights inside the request's transaction, a reopened database and a
// transaction destroyed on another thread.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/Engine.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

struct ItemRow {
  int id = 0;
  char tag[32] = {};
};
const ColumnBinding kItemColumns[] = {{"id", 'i', offsetof(ItemRow, id), 0},
                                      {"tag", 's', offsetof(ItemRow, tag), 32}};

// A table binding of Item, read in id order.
class Item : public DBtable {
 public:
  explicit Item(DBtran* tran = nullptr) : DBtable("Item", 0, tran) {
    m_objectKind = 1;
    m_columnList = "id, tag";
    m_serialColumnName = "id";
    m_serialField = &row.id;
    bindColumns(&row, kItemColumns, 2);
    setOrderBy("id");
  }
  int insert(const char* tag) {
    std::strcpy(row.tag, tag);
    return rowInsert();
  }
  ItemRow row;
};

const std::vector<std::string> kDdl = {"CREATE TABLE Item (id INTEGER PRIMARY KEY AUTOINCREMENT, tag TEXT)"};

class EngineTest : public ::testing::Test {
 protected:
  void add(const char* tag) { db.exec("INSERT INTO Item (tag) VALUES (?1)", {std::string(tag)}); }
  int64_t items(const std::string& tag) { return db.count("Item", "tag = ?1", {tag}); }
  int64_t committed(const std::string& tag) { return db.committedCount("Item", "tag = '" + tag + "'"); }
  // Statements of the thread's write connection still stepping.
  int busyStatements() {
    std::string error;
    sqlite3* conn = detail::connection(DbFile::Main, error);
    int busy = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(conn, nullptr); st; st = sqlite3_next_stmt(conn, st)) {
      if (sqlite3_stmt_busy(st)) ++busy;
    }
    return busy;
  }
  mm::test::TestDb db{kDdl};
};

// A never-started DBtran: a savepoint of the thread's transaction from its
// first statement, or nothing at all when none is open.
enum class Enclosing { None, Transaction, StartedSavepoint };
enum class End { Commit, Rollback, Neither };

struct LazyCase {
  Enclosing enclosing;
  End end;
  bool kept;  // its row is there after its end
};

const LazyCase kLazyCases[] = {
    {Enclosing::None, End::Commit, true},
    {Enclosing::None, End::Rollback, true},  // autocommitted: nothing to undo
    {Enclosing::None, End::Neither, true},
    {Enclosing::Transaction, End::Commit, true},
    {Enclosing::Transaction, End::Rollback, false},
    {Enclosing::Transaction, End::Neither, true},
    {Enclosing::StartedSavepoint, End::Commit, true},
    {Enclosing::StartedSavepoint, End::Rollback, false},
    {Enclosing::StartedSavepoint, End::Neither, true},
};

TEST_F(EngineTest, NeverStartedTransactionIsASavepointOfTheOpenOne) {
  int n = 0;
  for (const LazyCase& c : kLazyCases) {
    const std::string tag = "own" + std::to_string(++n);
    const std::string what = tag + " enclosing " + std::to_string(static_cast<int>(c.enclosing)) + " end " +
                             std::to_string(static_cast<int>(c.end));
    DBtran outer, started;
    if (c.enclosing != Enclosing::None) {
      ASSERT_EQ(outer.startTran(), 0);
      add(("outer" + tag).c_str());
    }
    if (c.enclosing == Enclosing::StartedSavepoint) {
      ASSERT_EQ(started.startTran(), 0);
    }
    {
      DBtran own;  // never started
      Item writer(&own);
      EXPECT_EQ(own.getState() & 4, 0) << what;
      ASSERT_EQ(writer.insert(tag.c_str()), 0) << what;
      // Bit 4 while its savepoint is open; never with no transaction to be part of.
      EXPECT_EQ(own.getState() & 4, c.enclosing == Enclosing::None ? 0 : 4) << what;
      EXPECT_EQ(committed(tag), c.enclosing == Enclosing::None ? 1 : 0) << what;
      if (c.end == End::Commit) {
        EXPECT_EQ(own.commitTran(false), 0) << what;
      }
      if (c.end == End::Rollback) {
        EXPECT_EQ(own.rollbackTran(), 0) << what;
      }
      if (c.end != End::Neither) {
        EXPECT_EQ(own.getState() & 4, 0) << what;
      }
    }
    EXPECT_EQ(items(tag), c.kept ? 1 : 0) << what;
    if (c.enclosing == Enclosing::StartedSavepoint) {
      ASSERT_EQ(started.commitTran(false), 0) << what;
    }
    if (c.enclosing != Enclosing::None) {
      EXPECT_EQ(items("outer" + tag), 1) << what;  // the enclosing transaction's own row stays
      ASSERT_EQ(outer.commitTran(false), 0) << what;
    }
    EXPECT_EQ(committed(tag), c.kept ? 1 : 0) << what;
    EXPECT_EQ(openTranCount(), 0u) << what;
  }
}

TEST_F(EngineTest, NeverStartedTransactionUndoesOnlyItsOwnWritesAndOpensAgainOnItsNextUse) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  DBtran own;
  Item writer(&own);
  ASSERT_EQ(writer.insert("first"), 0);
  add("outer between");  // not an object of OWN, but inside its savepoint
  ASSERT_EQ(own.rollbackTran(), 0);
  EXPECT_EQ(items("first"), 0);
  ASSERT_EQ(writer.insert("second"), 0);
  EXPECT_EQ(own.getState() & 4, 4);
  ASSERT_EQ(own.commitTran(false), 0);
  ASSERT_EQ(outer.rollbackTran(), 0);
  EXPECT_EQ(db.count("Item"), 0);  // everything shared the outer transaction's fate
}

// A walk sees the rows as they were when the read began, whatever the caller
// writes meanwhile.
TEST_F(EngineTest, WritesWhileWalkingNeitherChangeNorRepeatTheRows) {
  for (const char* tag : {"a", "b", "c", "d"}) add(tag);
  for (bool inTransaction : {false, true}) {
    DBtran tran;
    if (inTransaction) {
      ASSERT_EQ(tran.startTran(), 0);
    }
    Item list;
    Item writer;
    std::vector<std::string> seen;
    int state = 0;
    while (getNextRow(&list, &state, -1, 0) == 0) {
      seen.push_back(list.row.tag);
      // Update the row as it comes and add one behind the walk.
      ASSERT_EQ(writer.setWhere("id = %d", list.row.id), 0);
      ASSERT_EQ(writer.rowUpdate("tag = '%s'", (std::string(list.row.tag) + "+").c_str()), 0);
      ASSERT_EQ(writer.insert("late"), 0);
    }
    EXPECT_EQ(state, 4);
    const std::vector<std::string> expected =
        inTransaction ? std::vector<std::string>{"a+", "b+", "c+", "d+"} : std::vector<std::string>{"a", "b", "c", "d"};
    EXPECT_EQ(seen, expected);
    if (inTransaction) {
      ASSERT_EQ(tran.rollbackTran(), 0);
    }
    db.exec("DELETE FROM Item WHERE tag = 'late'");
  }
}

TEST_F(EngineTest, TwoCursorsOfOneThreadAtOnce) {
  for (const char* tag : {"a", "b", "c"}) add(tag);
  Item list;
  int state = 0;
  std::vector<std::string> pairs;
  while (getNextRow(&list, &state, -1, 0) == 0) {
    // The same statement text again while the first is stepping.
    Item inner;
    int innerState = 0;
    while (getNextRow(&inner, &innerState, -1, 0) == 0) pairs.push_back(std::string(list.row.tag) + inner.row.tag);
    Item lookup;
    ASSERT_EQ(lookup.setWhere("id = %d", list.row.id), 0);
    ASSERT_EQ(getOneRow(&lookup, false, -1, 0), 0);
    EXPECT_STREQ(lookup.row.tag, list.row.tag);
  }
  EXPECT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs.front(), "aa");
  EXPECT_EQ(pairs.back(), "cc");
}

TEST_F(EngineTest, CallerStoppingEarlyLeavesNothingLockedAndTheNextReadStartsOver) {
  for (const char* tag : {"a", "b", "c"}) add(tag);
  {
    Item one;
    ASSERT_EQ(getOneRow(&one, false, -1, 0), 0);
    EXPECT_EQ(busyStatements(), 0);  // getOneRow stops at one row
  }
  auto stopped = std::make_unique<Item>();
  int state = 0;
  ASSERT_EQ(getNextRow(stopped.get(), &state, -1, 0), 0);
  EXPECT_EQ(busyStatements(), 1);
  // Another thread writes and commits meanwhile; this thread's own write
  // transaction then starts at once (the walk is read ahead first).
  std::thread([] {
    SqlResult r = execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('other')");
    EXPECT_EQ(r.code, 0) << r.error;
  }).join();
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  EXPECT_EQ(items("other"), 1);
  ASSERT_EQ(tran.commitTran(false), 0);
  ASSERT_EQ(getNextRow(stopped.get(), &state, -1, 0), 0);
  EXPECT_STREQ(stopped->row.tag, "b");
  stopped.reset();  // stopped again, then gone
  EXPECT_EQ(busyStatements(), 0);
  Item again;
  state = 0;
  ASSERT_EQ(getNextRow(&again, &state, -1, 0), 0);
  EXPECT_STREQ(again.row.tag, "a");
  again.clearResult();
  EXPECT_EQ(busyStatements(), 0);
}

// A rights question asked inside the request's transaction sees what the
// request wrote; it can neither write nor end that transaction.
TEST_F(EngineTest, ReadSessionInsideTheTransactionSeesItsRowsAndCannotEndIt) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  add("granted");
  ReadSession session;
  SqlResult r = session.exec("SELECT COUNT(*) FROM Item WHERE tag = ?1", {std::string("granted")});
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(asInt(r.rows[0][0]), 1);
  mm::log::Capture capture;
  for (const char* sql : {"COMMIT", "ROLLBACK", "DELETE FROM Item", "SAVEPOINT x", "PRAGMA query_only = 1"}) {
    EXPECT_EQ(session.exec(sql).code, kErrWrongConnection) << sql;
  }
  EXPECT_EQ(tran.getState() & 4, 4);
  ASSERT_EQ(tran.commitTran(false), 0);
  EXPECT_EQ(committed("granted"), 1);
  // Outside a transaction it reads its own snapshot on a read-only connection.
  ReadSession later;
  r = later.exec("SELECT COUNT(*) FROM Item");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(asInt(r.rows[0][0]), 1);
}

// A question answered by whether a query gives a row: the same answer and
// logged failure as exec gives, inside the request's transaction and outside,
// with no row kept and the statement given back stopped at its first row.
TEST_F(EngineTest, ReadSessionExistsAnswersAsExecDoes) {
  add("a");
  add("b");
  struct Case {
    const char* sql;
    std::vector<SqlValue> params;
    int code;  // kOk, kNoData, or an error code: then one error line
  };
  const Case cases[] = {
      {"SELECT 1 FROM Item WHERE tag = ?1", {std::string("a")}, kOk},
      {"SELECT 1 FROM Item WHERE tag = ?1", {std::string("zzz")}, kNoData},
      {"SELECT tag FROM Item ORDER BY tag", {}, kOk},
      {"SELECT 1 FROM Item WHERE tag = ?1 LIMIT 1", {std::string("b")}, kOk},
      {"SELECT 1 FROM NoSuchTable", {}, kErrStatement},
      {"SELECT 1 FROM Item WHERE tag = ?1", {}, kErrRefused},
      {"DELETE FROM Item", {}, kErrWrongConnection},
  };
  for (bool inside : {false, true}) {
    DBtran tran;
    if (inside) {
      ASSERT_EQ(tran.startTran(), 0);
    }
    ReadSession session;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.sql) + (inside ? " inside" : " outside"));
      mm::log::Capture capture;
      const SqlResult exec = session.exec(c.sql, c.params);
      const int execLines = static_cast<int>(capture.lines().size());
      const SqlResult exists = session.exists(c.sql, c.params);
      EXPECT_EQ(exec.code, c.code) << exec.error;
      EXPECT_EQ(exists.code, exec.code);
      EXPECT_EQ(exists.error, exec.error);
      EXPECT_TRUE(exists.rows.empty());
      EXPECT_EQ(execLines, c.code == kOk || c.code == kNoData ? 0 : 1);
      EXPECT_EQ(static_cast<int>(capture.lines().size()), 2 * execLines);
    }
    if (inside) {
      EXPECT_EQ(busyStatements(), 0);
      ASSERT_EQ(tran.commitTran(false), 0);
    }
  }
  EXPECT_EQ(committed("a"), 1);
  EXPECT_EQ(committed("b"), 1);
}

TEST_F(EngineTest, AReopenedDatabaseEndsOpenTransactionsWithItsOwnCode) {
  for (const char* tag : {"a", "b"}) add(tag);
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  add("lost");
  Item list;
  int state = 0;
  ASSERT_EQ(getNextRow(&list, &state, -1, 0), 0);
  const uint64_t generation = detail::databaseGeneration();
  ASSERT_EQ(setHostSetting("DbBusyTimeoutMs", "2000"), 0);
  ASSERT_EQ(openDatabase(db.path()), 0);
  EXPECT_EQ(detail::databaseGeneration(), generation + 1);  // set once, the time-out read first
  {
    mm::log::Capture capture;
    EXPECT_EQ(tran.commitTran(false), kErrReopened);
    EXPECT_TRUE(capture.contains("the database was reopened"));
  }
  EXPECT_NE(std::string(tran.getErrorStr(kErrReopened)).find("the database was reopened"), std::string::npos);
  EXPECT_EQ(tran.getState() & 4, 0);
  EXPECT_EQ(items("lost"), 0);
  // The walk goes on with what it had read when the database was reopened.
  ASSERT_EQ(getNextRow(&list, &state, -1, 0), 0);
  EXPECT_STREQ(list.row.tag, "b");
  ASSERT_EQ(getNextRow(&list, &state, -1, 0), 0);
  EXPECT_STREQ(list.row.tag, "lost");
  EXPECT_EQ(getNextRow(&list, &state, -1, 0), 100);
  EXPECT_EQ(state, 3);
  ASSERT_EQ(tran.startTran(), 0);
  ASSERT_EQ(tran.commitTran(false), 0);
}

// A nested transaction destroyed on another thread: its frame owns the state,
// so the misuse is refused with an error line, and the enclosing
// transaction ends normally, taking the nested work with it.
TEST_F(EngineTest, TransactionDestroyedOnAnotherThreadIsRefused) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  auto* inner = new DBtran;
  ASSERT_EQ(inner->startTran(), 0);
  add("nested");
  mm::log::Capture capture;
  std::thread([inner] { delete inner; }).join();
  EXPECT_TRUE(capture.contains("destroyed on another thread"));
  EXPECT_EQ(openTranCount(), 2u);
  ASSERT_EQ(outer.commitTran(false), 0);
  EXPECT_EQ(openTranCount(), 0u);
  EXPECT_EQ(committed("nested"), 1);
}

// An outermost one left that way is rolled back when the thread next opens a
// transaction, which then is the outermost again.
TEST_F(EngineTest, OutermostTransactionDestroyedOnAnotherThreadIsRolledBackAtTheNextStart) {
  auto* lost = new DBtran;
  ASSERT_EQ(lost->startTran(), 0);
  add("lost");
  mm::log::Capture capture;
  std::thread([lost] { delete lost; }).join();
  DBtran next;
  ASSERT_EQ(next.startTran(), 0);
  EXPECT_TRUE(capture.contains("destroyed on another thread is rolled back"));
  EXPECT_EQ(openTranCount(), 1u);
  add("next");
  ASSERT_EQ(next.commitTran(false), 0);
  EXPECT_EQ(committed("next"), 1);
  EXPECT_EQ(committed("lost"), 0);
}

TEST_F(EngineTest, TransactionUsedFromAnotherThreadIsRefused) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  int codes[2] = {0, 0};
  std::thread([&] {
    codes[0] = tran.commitTran(false);
    codes[1] = tran.rollbackTran();
  }).join();
  EXPECT_EQ(codes[0], kErrMisuse);
  EXPECT_EQ(codes[1], kErrMisuse);
  EXPECT_EQ(tran.getState() & 4, 4);
  ASSERT_EQ(tran.rollbackTran(), 0);
}

}  // namespace
