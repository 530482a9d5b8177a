// Platform-file records bound to the main file's transaction, shown on a
// record kind of the test's own (a Notes table of the platform file): which
// records a run of transactions leaves, in which order, and that a record
// that cannot be written takes the main file's change back with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/HeldRecords.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

// Binds the text as the record's only value. With the default `when`, the returned fate depends on
// the calling thread: Held while a transaction is open there, Written when none is.
RecordFate note(const std::string& text, When when = When::WithTransaction) {
  return writeRecord({"test::note", "note", "INSERT INTO Notes (text) VALUES (:text)", {text}}, when);
}

// The result is not looked at here; the final read of Item in the test body shows whether the row
// was kept.
void item(const std::string& tag) { execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {tag}); }

// The two lists are compared after `run` has returned, so any DBtran local to it is already
// destroyed by then. An ASSERT that fails inside `run` leaves only the lambda; the checks of the
// test body still follow.
struct Case {
  const char* name;
  std::function<void()> run;
  std::vector<std::string> notes;  // left in the platform file, in order
  std::vector<std::string> items;  // left in the main file
};

// Found by gtest through argument-dependent lookup. The suite is instantiated without a name
// generator, so its cases are only numbered and this text tells which one failed.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
  return {
      {"no transaction: written at once",
       [] { EXPECT_EQ(note("a"), RecordFate::Written); },
       {"a"},
       {}},
      {"held until the commit, then written",
       [] {
         DBtran t;
         ASSERT_EQ(t.startTran(), 0);
         item("x");
         EXPECT_EQ(note("a"), RecordFate::Held);
         EXPECT_EQ(heldRecordCount(), 1u);
         ASSERT_EQ(t.commitTran(), 0);
         EXPECT_EQ(heldRecordCount(), 0u);
       },
       {"a"},
       {"x"}},
      {"dropped with a rollback",
       [] {
         DBtran t;
         ASSERT_EQ(t.startTran(), 0);
         item("x");
         note("a");
         ASSERT_EQ(t.rollbackTran(), 0);
       },
       {},
       {}},
      {"dropped when the open transaction is destroyed",
       [] {
         // Neither committed nor rolled back: the destructor at the end of the lambda has to end
         // the transaction and drop the record.
         DBtran t;
         ASSERT_EQ(t.startTran(), 0);
         note("a");
       },
       {},
       {}},
      {"a savepoint rolled back drops its own records only; the order is kept",
       [] {
         DBtran outer;
         ASSERT_EQ(outer.startTran(), 0);
         note("a");
         {
           // Committing this inner level writes nothing yet; "b" stays held, behind "a", until the
           // outer commit.
           DBtran kept;
           ASSERT_EQ(kept.startTran(), 0);
           note("b");
           ASSERT_EQ(kept.commitTran(), 0);
         }
         {
           // Takes back only what was made since its own start: "y" and "c" go, while "a" and "b"
           // stay held.
           DBtran undone;
           ASSERT_EQ(undone.startTran(), 0);
           item("y");
           note("c");
           ASSERT_EQ(undone.rollbackTran(), 0);
         }
         note("d");
         ASSERT_EQ(outer.commitTran(), 0);
       },
       {"a", "b", "d"},
       {}},
      {"a savepoint committed inside an outer that rolls back leaves nothing",
       [] {
         DBtran outer;
         ASSERT_EQ(outer.startTran(), 0);
         // Its commit only passes "b" on to the outer level, whose rollback then drops it.
         DBtran nested;
         ASSERT_EQ(nested.startTran(), 0);
         note("b");
         ASSERT_EQ(nested.commitTran(), 0);
         ASSERT_EQ(outer.rollbackTran(), 0);
       },
       {},
       {}},
      {"a nested level still open when the outer commits shares its fate",
       [] {
         DBtran outer;
         ASSERT_EQ(outer.startTran(), 0);
         // Destroyed after the outer commit, while never ended itself; its destructor must not
         // take "b" back.
         DBtran nested;
         ASSERT_EQ(nested.startTran(), 0);
         note("b");
         ASSERT_EQ(outer.commitTran(), 0);
       },
       {"b"},
       {}},
      {"undone by the caller's clean-up of what a callee left open",
       [] {
         // Allocated on the heap so that the level stays open as if a callee had returned without
         // ending it. The object is deleted only after the clean-up has rolled back every level
         // beyond depth 0.
         auto* left = new DBtran;
         ASSERT_EQ(left->startTran(), 0);
         note("a");
         EXPECT_EQ(rollbackTransBeyond(0), 0);
         delete left;
       },
       {},
       {}},
      {"written at once on request, whatever becomes of the transaction",
       [] {
         DBtran t;
         ASSERT_EQ(t.startTran(), 0);
         EXPECT_EQ(note("refused attempt", When::AtOnce), RecordFate::Written);
         ASSERT_EQ(t.rollbackTran(), 0);
       },
       {"refused attempt"},
       {}},
      {"a commit that fails drops the records",
       [] {
         DBtran t;
         ASSERT_EQ(t.startTran(), 0);
         item("x");
         note("a");
         // Armed after the insert and the note, so that the commit below is the one that fails.
         fault::failNth(fault::FaultOn::Commit, 1);
         EXPECT_EQ(t.commitTran(), kErrInjected);
       },
       {},
       {}},
      {"a record that cannot be written fails the commit and takes the change back",
       [] {
         DBtran t;
         ASSERT_EQ(t.startTran(), 0);
         item("x");
         note("a");
         note("b");
         // The first record passes and the second fails; the empty lists below show that "a" and
         // the item "x" are taken back along with "b".
         fault::failNth(fault::FaultOn::PlatformWrite, 2);
         mm::log::Capture capture;
         EXPECT_EQ(t.commitTran(), kErrInjected);
         EXPECT_EQ(capture.count(mm::log::Level::Error, "failed to write the note"), 1);
         EXPECT_EQ(t.getState() & 4, 0);
       },
       {},
       {}},
      {"a record that would write the host settings is refused at the commit, which it fails",
       [] {
         DBtran t;
         ASSERT_EQ(t.startTran(), 0);
         item("x");
         note("a");
         // Accepted as Held when it is made, since the statement is refused only at the commit.
         // That refusal also costs the valid note "a" and the item "x".
         EXPECT_EQ(writeRecord({"test::note", "note", "INSERT INTO HostSettings (name, value) VALUES (:n, :v)",
                                {std::string("AdminUserId"), std::string("7")}}),
                   RecordFate::Held);
         mm::log::Capture capture;
         EXPECT_EQ(t.commitTran(), kErrRefused);
         EXPECT_EQ(capture.count(mm::log::Level::Error, "failed to write the note: not an INSERT of a record"), 1);
         EXPECT_EQ(hostSetting("AdminUserId", "none"), "none");
       },
       {},
       {}},
  };
}

class HeldRecords : public testing::TestWithParam<Case> {};

TEST_P(HeldRecords, LeaveTheRecordsOfWhatWasKept) {
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  db.exec("CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)", {}, DbFile::Platform);
  GetParam().run();
  // A fault that a case armed but did not use up would otherwise hit the reads below or a later
  // case.
  fault::clearFaults();
  EXPECT_EQ(openTranCount(), 0u);
  EXPECT_EQ(heldRecordCount(), 0u);
  std::vector<std::string> notes, items;
  // Ids rise with each insert, so this order is the order of writing, which the case with "a",
  // "b", "d" relies on.
  for (const SqlRow& row : db.rows("SELECT text FROM Notes ORDER BY id", {}, DbFile::Platform))
    notes.push_back(asText(row[0]));
  for (const SqlRow& row : db.rows("SELECT tag FROM Item ORDER BY id")) items.push_back(asText(row[0]));
  EXPECT_EQ(notes, GetParam().notes);
  EXPECT_EQ(items, GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(Runs, HeldRecords, testing::ValuesIn(cases()));

// Records made on one thread never join another thread's transaction.
TEST(HeldRecordsThreads, ARecordBelongsToItsOwnThread) {
  mm::test::TestDb db;
  db.exec("CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)", {}, DbFile::Platform);
  DBtran t;
  ASSERT_EQ(t.startTran(), 0);
  // Starts as a fate the test does not expect, so the check cannot pass unless the thread has set
  // it.
  RecordFate other = RecordFate::Failed;
  // Joined at once: `other` is read without a race, and the write happens while this thread's
  // transaction is still open.
  std::thread([&] { other = note("other thread"); }).join();
  EXPECT_EQ(other, RecordFate::Written);
  ASSERT_EQ(t.rollbackTran(), 0);
  // The rollback above has no hold on the other thread's record, so its one row remains.
  EXPECT_EQ(db.count("Notes", "", {}, DbFile::Platform), 1);
}

}  // namespace
