// The request transaction (platform/db/RequestTran.h), shown on a request
// of the test's own inside a RequestTranScope: what its writes, records,
// commit points, failed statements and failed commits leave once the scope
// is finished as a success or a failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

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
      {"a request that only reads opens nothing",
       [] {
         EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kOk);
         EXPECT_FALSE(requestTranOpen());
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
    RequestTranScope scope;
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
    RequestTranScope scope;
    item("a");
    failWrites("refused");
    std::string error;
    EXPECT_EQ(scope.finish(true, error), kErrRefused);
  }
  {
    RequestTranScope scope;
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
    RequestTranScope scope;
    item("a");
    ASSERT_EQ(keep(), kOk);
    EXPECT_EQ(keep(), kOk);  // nothing written since: no commit
    item("b");
    std::string error;
    EXPECT_EQ(beforeOutsideCall(false, error), OutsideCall::Go) << error;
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
    RequestTranScope outer;
    {
      RequestTranScope inner;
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

}  // namespace
