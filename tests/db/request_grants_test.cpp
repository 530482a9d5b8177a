// The rights a writing request was granted, asked again when it takes the
// write turn back (platform/db/RequestGrants.h), on a request of the test's
// own: a "right" is a row of the test table Allowed, its question whether
// the row is still there, and another writer (a thread with connections of
// its own) takes it away while the request holds no turn.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/db/Database.h"
#include "platform/db/DbResult.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/TestDb.h"
#include "support/WriteLockHolder.h"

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

// Undoing work (a put-back the frame runs: RequestTran.h, UndoingWork)
// restores what was there before the request: its turn asks no granted
// right again and no stop refuses its writes.  The grants stay due: the
// request's next turn that does not undo asks them, and stops there.
TEST_F(RequestGrants, UndoingWorkIsNeitherAskedAgainNorRefused) {
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  ASSERT_NO_FATAL_FAILURE(keepThenOtherWriter("kept"));
  {
    const UndoingWork undoing;
    EXPECT_TRUE(undoingWork());
    EXPECT_EQ(execSql(DbFile::Main, "UPDATE Item SET tag = 'put back' WHERE tag = 'kept'").code, kOk);
    EXPECT_EQ(keep(), kOk);
    EXPECT_TRUE(rightsWithdrawn().empty()) << "a put-back's turn asks nothing again";
  }
  EXPECT_FALSE(undoingWork());
  EXPECT_EQ(item("after"), kErrRightsWithdrawn);
  EXPECT_EQ(rightsWithdrawn(), "the right was taken away.");
  // Stopped: a put-back still writes, in the turn the stop left open.
  {
    const UndoingWork undoing;
    EXPECT_EQ(execSql(DbFile::Main, "UPDATE Item SET tag = 'put back again' WHERE tag = 'put back'").code, kOk);
    EXPECT_EQ(keep(), kOk);
  }
  std::string error;
  scope.finish(false, error);
  EXPECT_EQ(db.count("Item", "tag = 'put back again'"), 1);
  EXPECT_EQ(items(), 1);
}

// An undoing turn that cannot begin (another writer holds the database past
// the busy time-out) stops nothing: its write fails, and a further turn,
// once the database is free, writes it.
TEST_F(RequestGrants, AnUndoingTurnThatCannotBeginStopsNothing) {
  ASSERT_EQ(setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(openDatabase(db.path()), 0);
  RequestTranScope scope(RequestAccess::Writes);
  ASSERT_TRUE(askRight());
  ASSERT_EQ(item("kept"), kOk);
  ASSERT_EQ(keep(), kOk);
  {
    const mm::test::WriteLockHolder lock(db.path());
    const UndoingWork undoing;
    EXPECT_NE(execSql(DbFile::Main, "DELETE FROM Item").code, kOk);
  }
  EXPECT_TRUE(rightsWithdrawn().empty()) << "an undoing turn that could not begin stops nothing";
  std::string error;
  ASSERT_EQ(undoToCommitPoint(error), kOk) << error;
  {
    const UndoingWork undoing;
    EXPECT_EQ(execSql(DbFile::Main, "DELETE FROM Item").code, kOk);
    EXPECT_EQ(keep(), kOk);
  }
  EXPECT_TRUE(rightsWithdrawn().empty());
  scope.finish(false, error);
  EXPECT_EQ(items(), 0);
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

// A right found through where a unit lies, asked again as the whole
// question: the right on the unit where it lies now.  The unit is row 1 of
// Unit, its place its column; the user's right on a place is a row of
// Places.  The request checks the unit at place 1, then (in the same turn)
// does what OWN says to it, keeps that at a commit point, and another
// writer commits OTHER; the request's next statement asks again.
struct PlacementCase {
  const char* name;
  const char* own;    // the request's own change, or null
  const char* other;  // the other writer's change, or null
  Regrant answer;     // how the question answers: Holds, or the stop
  const char* why;
};

const PlacementCase kPlacementCases[] = {
    {"unchanged", nullptr, nullptr, Regrant::Holds, ""},
    {"moved by the request itself to a place the user may not use", "UPDATE Unit SET place = 3 WHERE id = 1", nullptr,
     Regrant::Holds, ""},
    {"removed by the request itself", "DELETE FROM Unit WHERE id = 1", nullptr, Regrant::Holds, ""},
    {"moved by another writer to a place the user may use", nullptr, "UPDATE Unit SET place = 2 WHERE id = 1",
     Regrant::Holds, ""},
    {"moved by another writer to a place the user may not use", nullptr, "UPDATE Unit SET place = 3 WHERE id = 1",
     Regrant::Withdrawn, "no right on place 3."},
    {"moved by the request, then by another writer back where it was", "UPDATE Unit SET place = 3 WHERE id = 1",
     "UPDATE Unit SET place = 1 WHERE id = 1", Regrant::Holds, ""},
    {"moved by the request, then on by another writer", "UPDATE Unit SET place = 2 WHERE id = 1",
     "UPDATE Unit SET place = 3 WHERE id = 1", Regrant::Withdrawn, "no right on place 3."},
    {"removed by another writer", nullptr, "DELETE FROM Unit WHERE id = 1", Regrant::Removed, "unit 1 was removed."},
    {"where it lies cannot be read", nullptr, "DROP TABLE Unit", Regrant::Unread, "where the unit lies could not be read."},
};

MM_PRINTS_CASE_NAME(PlacementCase)

class Placements : public testing::TestWithParam<PlacementCase> {};

// Remembers the unit's placement question, as an area states it where it
// checks the unit.
void rememberUnit() {
  PlacementQuestion question;
  question.where = [](Places& places, std::string& why) {
    ReadSession session;
    const SqlResult r = session.exec("SELECT place FROM Unit WHERE id = 1");
    if (r.code == kNoData) return Regrant::Holds;
    if (r.code != kOk) {
      why = "where the unit lies could not be read.";
      return Regrant::Unread;
    }
    for (const SqlRow& row : r.rows) places.push_back(asInt(row[0]));
    return Regrant::Holds;
  };
  question.rightThere = eachNewPlace([](int64_t place, std::string& why) {
    ReadSession session;
    if (session.exists("SELECT 1 FROM Places WHERE place = ?1", {place}).code == kOk) return Regrant::Holds;
    why = "no right on place " + std::to_string(place) + ".";
    return Regrant::Withdrawn;
  });
  question.removed = "unit 1 was removed.";
  rememberPlacement("unit 1", {1}, std::move(question));
}

TEST_P(Placements, TheQuestionAskedAgainIsTheRightWhereTheUnitLiesNow) {
  const PlacementCase& c = GetParam();
  TestDb db{{"CREATE TABLE Unit (id INTEGER PRIMARY KEY, place INTEGER)", "INSERT INTO Unit VALUES (1, 1)",
             "CREATE TABLE Places (place INTEGER PRIMARY KEY)", "INSERT INTO Places VALUES (1), (2)",
             "CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"}};
  mm::log::Capture quiet;
  RequestTranScope scope(RequestAccess::Writes);
  rememberUnit();
  rememberUnit();  // asked at two checks: remembered once
  EXPECT_EQ(grantsRemembered(), 1u);
  if (c.own != nullptr) {
    ASSERT_EQ(execSql(DbFile::Main, c.own).code, kOk);
  }
  ASSERT_EQ(item("kept"), kOk);
  ASSERT_EQ(keep(), kOk);
  if (c.other != nullptr) otherWriter(c.other);
  const int after = item("after");
  EXPECT_EQ(rightsWithdrawn(), c.why);
  EXPECT_EQ(after, c.answer == Regrant::Holds ? kOk : kErrRightsWithdrawn);
  EXPECT_EQ(rightsUnread(), c.answer == Regrant::Unread);
  EXPECT_EQ(stoppedAsFailure(), c.answer == Regrant::Unread || c.answer == Regrant::Removed);
  std::string error;
  EXPECT_EQ(scope.finish(c.answer == Regrant::Holds, error), kOk) << error;
  EXPECT_EQ(db.committedCount("Item"), c.answer == Regrant::Holds ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Units, Placements, testing::ValuesIn(kPlacementCases), mm::test::CaseName());

// A turn whose commit was refused (a statement of it failed) leaves where
// the unit lies as the turn before left it: a move the request made in it
// was undone, so the unit lies where it lay, and a move back there by
// another writer is no move.
TEST_F(RequestGrants, ATurnThatDidNotCommitLeavesWhereTheUnitLay) {
  db.exec("CREATE TABLE Unit (id INTEGER PRIMARY KEY, place INTEGER)");
  db.exec("INSERT INTO Unit VALUES (1, 1)");
  db.exec("CREATE TABLE Places (place INTEGER PRIMARY KEY)");
  RequestTranScope scope(RequestAccess::Writes);
  rememberUnit();
  ASSERT_EQ(execSql(DbFile::Main, "UPDATE Unit SET place = 3 WHERE id = 1").code, kOk);
  failWrites("a value could not be read");
  std::string error;
  EXPECT_NE(keep(), kOk);
  EXPECT_EQ(execSql(DbFile::Main, "SELECT place FROM Unit").code, kOk);
  EXPECT_EQ(rightsWithdrawn(), "");
  scope.finish(false, error);
}
}  // namespace
