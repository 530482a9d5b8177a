// The put-backs a request hands the frame (gui_server/frame/RequestPutBacks.h),
// on a request of the test's own: it writes an item, keeps it at a commit
// point, holds the item's put-back (its removal), and then ends as each case
// says.  A failure, whatever ends it (answered, thrown, a failure flag),
// puts the item back with its record, and the reply names it; a success or
// a release leaves it.  The put-back is tried once more when its first turn
// fails, leaves a record and a reply of what stays when both fail, and is
// neither asked a right again nor refused by a stop (a right taken away, or
// a turn that could not begin on a busy database).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HostCallFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/ScopedHandler.h"
#include "support/TestDb.h"
#include "support/WriteLockHolder.h"
#include "platform/db/RowChangeHook.h"

namespace {

// The tables this file's planted handlers write, which no schema holds.
const mm::db::test::TestOwnTables kOwnTables({"Item", "Allowed"});

using mm::db::DbFile;
using mm::db::RequestAccess;
using mm::db::execSql;

const std::vector<std::string> kDdl = {"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)",
                                       "CREATE TABLE Allowed (name TEXT PRIMARY KEY)",
                                       "INSERT INTO Allowed (name) VALUES ('right')"};

enum class End {
  AnswerFailure,  // answers the failure through the Responder
  Throw,          // throws
  ReturnFalse,    // returns 0 from a handler whose result is a success flag
  Success,        // answers a success
  Release,        // releases the put-back, then answers the failure
};

struct Case {
  const char* name;
  End end = End::AnswerFailure;
  bool right = false;        // a right granted before the keep, taken away by another writer after it
  bool lock = false;         // another process holds the write lock from after the keep
  bool readAfter = false;    // a read after the keep (meets the stop)
  bool unlockBefore = false; // the lock is given back before the handler ends
  int failCommit = 0;        // the N-th commit of the request fails
  int items = 0;             // left afterwards
  std::vector<std::string> audits;
  std::vector<std::string> replies;
};
MM_PRINTS_CASE_NAME(Case)

const Case* g_case = nullptr;
std::string g_db;
std::optional<mm::test::WriteLockHolder> g_lock;

// The right of the request, as the rights layer asks and remembers one.
bool askRight() {
  auto ask = [](std::string& why) {
    mm::db::ReadSession session;
    const mm::db::SqlResult r = session.exists("SELECT 1 FROM Allowed WHERE name = 'right'");
    if (r.code == mm::db::kOk) return mm::db::Regrant::Holds;
    why = "the right was taken away.";
    return mm::db::Regrant::Withdrawn;
  };
  std::string why;
  if (ask(why) != mm::db::Regrant::Holds) return false;
  mm::db::rememberGrant("right", ask);
  return true;
}

int keepThenEnd(EvMediaMgr& mgr, MessageInfo*) {
  const Case& c = *g_case;
  mm::request::Responder responder(mgr, "test::keepThenEnd");
  if (c.right && !askRight()) return 0;
  if (execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('kept')").code != 0) return 0;
  if (mm::request::commitPoint(responder.log(), "the item is kept") != 0) return 0;
  mm::request::PutBack back = mm::request::holdPutBack(
      responder.identity(), {0, 0, "item [kept]"}, "removed", "stays",
      [](std::string& error) {
        const mm::db::SqlResult r = execSql(DbFile::Main, "DELETE FROM Item WHERE tag = 'kept'");
        error = r.error;
        return r.code;
      });
  if (c.right) std::thread([] { EXPECT_EQ(execSql(DbFile::Main, "DELETE FROM Allowed").code, 0); }).join();
  if (c.lock) g_lock.emplace(g_db);
  if (c.readAfter) execSql(DbFile::Main, "SELECT count(*) FROM Item");
  if (c.unlockBefore) g_lock.reset();
  switch (c.end) {
    case End::AnswerFailure: responder.answerOperation(15, 0, "failed"); return 1;
    case End::Throw: throw std::runtime_error("the handler threw");
    case End::ReturnFalse: return 0;
    case End::Success: responder.answerOperation(15, 1, ""); return 1;
    case End::Release:
      back.release();
      responder.answerOperation(15, 0, "failed");
      return 1;
  }
  return 1;
}

std::string stopped(const std::string& reason, const std::string& putBack) {
  return mm::log::locText(0x230007e2, 0, mm::log::EventArguments{mm::log::toArgument(reason), mm::log::toArgument(putBack)});
}

const std::string kBusy = mm::log::locText(0x230007a5, 0, {});
const std::string kPutBackRecord = "5400023a 0/0 55000747[item [kept],removed]";
const std::string kStaysRecord = "5400023b 0/0 55000748[item [kept],stays]";

const Case kCases[] = {
    {"a failure answered: put back with its record, the reply naming it", End::AnswerFailure, false, false, false,
     false, 0, 0, {kPutBackRecord}, {"15 0 failed. Put back: item [kept] removed."}},
    {"a handler that throws: put back by the frame's settle, which answers the plain failure naming it", End::Throw,
     false, false, false, false, 0, 0, {kPutBackRecord}, {"plain 0 Request failed. Put back: item [kept] removed."}},
    {"a failure flag with nothing answered: put back by the frame's settle", End::ReturnFalse, false, false, false,
     false, 0, 0, {kPutBackRecord}, {}},
    {"a success: the change stands", End::Success, false, false, false, false, 0, 1, {}, {"15 1"}},
    {"released, then a failure: the change stands", End::Release, false, false, false, false, 0, 1, {},
     {"15 0 failed"}},
    {"the first turn's commit fails: put back in a further turn", End::AnswerFailure, false, false, false, false, 2, 0,
     {kPutBackRecord}, {"15 0 failed. Put back: item [kept] removed."}},
    {"the database busy at both turns: a record and a reply of what stays", End::AnswerFailure, false, true, false,
     false, 0, 1, {kStaysRecord}, {"15 0 failed. Could not be put back, and stays: item [kept] stays."}},
    {"a right taken away: the put-back's turn asks nothing again", End::AnswerFailure, true, false, false, false, 0, 0,
     {kPutBackRecord}, {"15 0 failed. Put back: item [kept] removed."}},
    {"a right taken away stops the request: the put-back is not refused", End::AnswerFailure, true, false, true,
     false, 0, 0, {kPutBackRecord}, {"15 0 " + stopped("the right was taken away.", "item [kept] removed")}},
    {"stopped on a busy database: put back once it is free", End::AnswerFailure, true, true, true, true, 0, 0,
     {kPutBackRecord}, {"15 0 " + stopped(kBusy, "item [kept] removed")}},
    {"stopped on a busy database that stays busy: a record and a reply of what stays", End::AnswerFailure, true, true,
     true, false, 0, 1, {kStaysRecord},
     {"15 0 " + mm::log::locText(0x230007a0, 0, mm::log::EventArguments{mm::log::toArgument(kBusy)}) +
      " Could not be put back, and stays: item [kept] stays."}},
};

class RequestPutBacks : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
    ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
    g_db = db.path();
  }
  void TearDown() override {
    g_lock.reset();
    mm::db::fault::clearFaults();
  }

  mm::test::TestDb db{kDdl};
  EvMediaMgr mgr;
  mm::log::Capture quiet;
};

TEST_P(RequestPutBacks, RunOnEveryFailureAndSayWhat) {
  const Case& c = GetParam();
  g_case = &c;
  const mm::test::ScopedHostCall handler(
      c.end == End::ReturnFalse ? mm::hostcalls::flagEntryFor<&keepThenEnd>("test::keepThenEnd", RequestAccess::Writes)
                                : mm::hostcalls::entryFor<&keepThenEnd>("test::keepThenEnd", RequestAccess::Writes));
  if (c.failCommit > 0) mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, c.failCommit);
  const mm::test::HostCallRun run = mm::test::callHost(mgr, "test::keepThenEnd", 1, [](MessageInfo&) {});
  g_lock.reset();
  EXPECT_EQ(run.exitsFailed(), c.end != End::Success);
  EXPECT_EQ(mm::test::repliesOf(run), c.replies);
  EXPECT_EQ(db.committedCount("Item"), c.items);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_FALSE(mm::request::putBacksHeld()) << "the ledger is emptied with the request";
}

INSTANTIATE_TEST_SUITE_P(Ends, RequestPutBacks, testing::ValuesIn(kCases), mm::test::CaseName());

}  // namespace
