// The rights a writing request was granted, asked again when it takes the
// write turn back (platform/db/RequestGrants.h), on a request of the test's
// own: a "right" is a row of the test table Allowed, its question whether
// the row is still there, and another writer (a thread with connections of
// its own) takes it away while the request holds no turn.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/db/DbResult.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

const std::vector<std::string> kTables = {"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)",
                                          "CREATE TABLE Allowed (name TEXT PRIMARY KEY)",
                                          "INSERT INTO Allowed (name) VALUES ('right')"};

// The question of the right, asked and (on yes) remembered as the rights
// layer does: still there, gone (withdrawn), or unreadable.
bool askRight() {
  auto ask = [](std::string& why) {
    ReadSession session;
    const SqlResult r = session.exists("SELECT 1 FROM Allowed WHERE name = 'right'");
    if (r.code == kOk) return Regrant::Holds;
    why = r.code == kNoData ? "the right was taken away." : "the right could not be read.";
    return r.code == kNoData ? Regrant::Withdrawn : Regrant::Unread;
  };
  std::string why;
  if (ask(why) != Regrant::Holds) return false;
  rememberGrant("right", ask);
  return true;
}

// Another writer's change, committed on a thread of its own.
void otherWriter(const std::string& sql) {
  std::thread([&sql] { EXPECT_EQ(execSql(DbFile::Main, sql).code, kOk) << sql; }).join();
}

int item(const std::string& tag) { return execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {tag}).code; }

int keep() {
  std::string error;
  return commitPoint(error);
}

using mm::test::TestDb;

// The tables above, a quiet log, and the step most tests share: a write
// kept at a commit point, then another writer's change while the request
// holds no turn.
class RequestGrants : public ::testing::Test {
 protected:
  int64_t items() { return db.committedCount("Item"); }

  // REQUIRES: a request transaction is open.
  void keepThenOtherWriter(const std::string& tag, const std::string& change = "DELETE FROM Allowed") {
    ASSERT_EQ(item(tag), kOk);
    ASSERT_EQ(keep(), kOk);
    otherWriter(change);
  }

  TestDb db{kTables};
  mm::log::Capture quiet;
};

// The record of what the request did before a stop (an outside call made
// in the turn before) is written after it, in the turn whose begin stopped
// the request: that turn changes nothing (its writes are refused), and its
// records stay with the request's failure.
TEST_F(RequestGrants, TheRecordsOfWhatAStoppedRequestDidBeforeStay) {
  db.exec("CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)", {}, DbFile::Platform);
  {
    RequestTranScope scope(RequestAccess::Writes);
    ASSERT_TRUE(askRight());
    ASSERT_EQ(item("before the call"), kOk);
    std::string error;
    ASSERT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go) << error;
    otherWriter("DELETE FROM Allowed");
    EXPECT_EQ(writeRecord({"test::note", "note", "INSERT INTO Notes (text) VALUES (:text)", {std::string("called")}}),
              RecordFate::Held);
    EXPECT_FALSE(rightsWithdrawn().empty());
    EXPECT_EQ(item("after"), kErrRightsWithdrawn);
    EXPECT_EQ(scope.finish(false, error), kOk) << error;
  }
  EXPECT_EQ(db.count("Notes", "", {}, DbFile::Platform), 1);
  EXPECT_EQ(items(), 1);
}

TEST_F(RequestGrants, ARightThatStaysHoldsAcrossACommitPoint) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  EXPECT_EQ(grantsRemembered(), 1u);
  ASSERT_EQ(item("a"), kOk);
  ASSERT_EQ(keep(), kOk);
  EXPECT_EQ(item("b"), kOk);
  EXPECT_TRUE(rightsWithdrawn().empty());
  std::string error;
  EXPECT_EQ(scope.finish(true, error), kOk) << error;
  EXPECT_EQ(items(), 2);
}

// Taken away at a commit point: the request's next statement (a read here)
// stops it, and reads on; nothing it does afterwards is written, no call
// that acts goes, a call that only informs or takes back what it did still
// goes, and its end cannot be a success; what the commit point kept stays.
TEST_F(RequestGrants, ARightTakenAwayAtACommitPointStopsTheRequestThere) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  ASSERT_NO_FATAL_FAILURE(keepThenOtherWriter("kept"));
  EXPECT_EQ(execSql(DbFile::Main, "SELECT count(*) FROM Item").code, kOk);
  EXPECT_EQ(rightsWithdrawn(), "the right was taken away.");
  EXPECT_FALSE(rightsUnread());
  EXPECT_EQ(item("after"), kErrRightsWithdrawn);
  std::string error;
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
  EXPECT_EQ(error, "the right was taken away.");
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Informs, error), OutsideCall::Go);
  EXPECT_NE(scope.finish(true, error), kOk);
  EXPECT_EQ(items(), 1);
}

// The failure handling of a stopped request undoes to its last commit point
// and then writes what must stay (a mark cleared): those writes go, in turns
// that ask nothing again, and the request stays stopped.
TEST_F(RequestGrants, TheFailureHandlingOfAStoppedRequestStillWritesWhatMustStay) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  ASSERT_NO_FATAL_FAILURE(keepThenOtherWriter("mark set"));
  ASSERT_EQ(item("work"), kErrRightsWithdrawn);
  std::string error;
  ASSERT_EQ(undoToCommitPoint(error), kOk) << error;
  EXPECT_EQ(execSql(DbFile::Main, "UPDATE Item SET tag = 'mark cleared' WHERE tag = 'mark set'").code, kOk);
  EXPECT_EQ(keep(), kOk);
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
  EXPECT_FALSE(rightsWithdrawn().empty());
  scope.finish(false, error);
  EXPECT_EQ(db.rows("SELECT tag FROM Item").size(), 1u);
  EXPECT_EQ(db.count("Item", "tag = 'mark cleared'"), 1);
}

// Two calls with no statement between them: the grants are asked again, in
// a turn of their own, before the second call that acts.
TEST_F(RequestGrants, ACallRightAfterAnotherAsksTheGrantsAgainFirst) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  std::string error;
  ASSERT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go) << error;
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Go) << error;
  otherWriter("DELETE FROM Allowed");
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Informs, error), OutsideCall::Go) << error;
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
  scope.finish(false, error);
}

// A commit point, then a call that acts with no statement between them: the
// commit let others in, so the grants are asked again before the call.
TEST_F(RequestGrants, ACallRightAfterACommitPointAsksTheGrantsAgainFirst) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  ASSERT_NO_FATAL_FAILURE(keepThenOtherWriter("kept"));
  std::string error;
  EXPECT_EQ(beforeOutsideCall(false, CallKind::Acts, error), OutsideCall::Withdrawn);
  EXPECT_EQ(rightsWithdrawn(), "the right was taken away.");
  scope.finish(false, error);
  EXPECT_EQ(items(), 1);
}

// A question that cannot be read again stops the request as a failure, not
// a refusal.
TEST_F(RequestGrants, AGrantThatCannotBeReadAgainStopsTheRequestAsAFailure) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  ASSERT_NO_FATAL_FAILURE(keepThenOtherWriter("a", "DROP TABLE Allowed"));
  EXPECT_EQ(item("b"), kErrRightsWithdrawn);
  EXPECT_TRUE(rightsUnread());
  std::string error;
  scope.finish(false, error);
}

// Only a writing request remembers, and only what grants: a reading
// request's yes, and one asked inside NotAGrant, are not asked again.
TEST_F(RequestGrants, OnlyAWritingRequestRemembersWhatGrants) {
  {
    RequestTranScope scope(RequestAccess::Reads);
    ASSERT_TRUE(askRight());
    EXPECT_EQ(grantsRemembered(), 0u);
  }
  {
    RequestTranScope scope(RequestAccess::Writes);
    {
      const NotAGrant wording;
      ASSERT_TRUE(askRight());
    }
    EXPECT_EQ(grantsRemembered(), 0u);
    ASSERT_TRUE(askRight());
    ASSERT_TRUE(askRight());
    EXPECT_EQ(grantsRemembered(), 1u);
  }
  EXPECT_EQ(grantsRemembered(), 0u);
}

// A value the request decided on, changed by another writer: the request
// stops itself there as when a right is withdrawn.
TEST_F(RequestGrants, AStoppedRequestWritesNothingMore) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_EQ(item("kept"), kOk);
  ASSERT_EQ(keep(), kOk);
  ASSERT_EQ(item("undone"), kOk);
  stopRequest("the path was moved.");
  EXPECT_EQ(rightsWithdrawn(), "the path was moved.");
  EXPECT_EQ(item("later"), kErrRightsWithdrawn);
  std::string error;
  EXPECT_NE(scope.finish(true, error), kOk);
  EXPECT_EQ(items(), 1);
}

}  // namespace
