// The request frame serves each handler as its registration says: a
// reading request answers from one snapshot (a row another connection
// commits between its two reads is in neither), takes the read lock once
// and no write turn, and fails when it writes; a writing request takes one
// write turn, also when it is refused, and one whose transaction cannot
// begin has each statement fail at once and answers its failure; a
// request stopped after an XML handler answered its own success keeps
// that answer with the stop in its error part.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "HostCallFixture.h"
#include "dedup/DedupMaintenanceFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/Engine.h"
#include "platform/db/LayerCounts.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/ScopedHandler.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"
#include "support/WriteLockAtCall.h"
#include "platform/db/RowChangeHook.h"

namespace {

// The tables this file's planted handlers write, which no schema holds.
const mm::db::test::TestOwnTables kOwnTables({"Item"});

using mm::db::DbFile;
using mm::db::RequestAccess;
using mm::db::execSql;

const std::vector<std::string> kDdl = {"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"};

int64_t count(const char* sql) { return mm::db::asInt(execSql(DbFile::Main, sql).rows.at(0).at(0)); }

// Runs WORK on a thread of its own (its own connection) and waits for it.
void onAnotherConnection(const std::function<void()>& work) { std::thread(work).join(); }

void insertItem(const std::string& tag) {
  EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)", {tag}).code, 0);
}

// A list built from two reads: the count of the items, then the items,
// each an element of one reply (8000: the count; 8001: each tag).  Between
// the two reads another connection commits a new item.
std::atomic<int> g_handlerRuns{0};
uint64_t g_readLocks = 0;  // the read transactions the last list began
int listInTwoReads(EvMediaMgr& mgr, MessageInfo*) {
  ++g_handlerRuns;
  const uint64_t locks = mm::db::readTransactionsBegun();
  const int32_t listed = static_cast<int32_t>(count("SELECT count(*) FROM Item"));
  onAnotherConnection([] { insertItem("committed between the reads"); });
  const mm::request::Identity who = mgr.identity();
  mgr.begin(1234, who.sequence, &who.connection, false);
  mgr.add(8000, &listed, 4);
  for (const mm::db::SqlRow& row : execSql(DbFile::Main, "SELECT tag FROM Item ORDER BY id").rows) {
    const std::string tag = mm::db::asText(row[0]);
    mgr.add(8001, tag.c_str(), tag.size() + 1);
  }
  mgr.end(0);
  g_readLocks = mm::db::readTransactionsBegun() - locks;
  return 1;
}

// Reads, then writes a row and answers success.
int readThenWrite(EvMediaMgr& mgr, MessageInfo*) {
  ++g_handlerRuns;
  count("SELECT count(*) FROM Item");
  execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('written')");
  mm::request::Responder(mgr, "test::readThenWrite").answerOperation(15, 1, "");
  return 1;
}

// Reads, then writes a row and answers success; answers the failure when
// the read fails.
int readOrFail(EvMediaMgr& mgr, MessageInfo*) {
  ++g_handlerRuns;
  mm::request::Responder responder(mgr, "test::readOrFail");
  if (execSql(DbFile::Main, "SELECT count(*) FROM Item").code != 0 ||
      execSql(DbFile::Main, "INSERT INTO Item (tag) VALUES ('written')").code != 0)
    return responder.answerOperation(15, 0, "read failed"), 1;
  responder.answerOperation(15, 1, "");
  return 1;
}

// Reads, then answers a refusal.
int readThenRefuse(EvMediaMgr& mgr, MessageInfo*) {
  ++g_handlerRuns;
  count("SELECT count(*) FROM Item");
  mm::request::Responder(mgr, "test::readThenRefuse").answerOperation(15, 0, "refused");
  return 1;
}

class RequestFrame : public ::testing::Test {
 protected:
  void SetUp() override { g_handlerRuns = 0; }
  mm::test::TestDb db{kDdl};
  EvMediaMgr mgr;
};

TEST_F(RequestFrame, AReadingRequestAnswersFromOneSnapshotAndTakesTheReadLockOnce) {
  insertItem("first");
  const mm::test::ScopedHostCall handler(
      mm::hostcalls::entryFor<&listInTwoReads>("test::listInTwoReads", RequestAccess::Reads));
  const uint64_t turns = mm::db::detail::writerTurnCounts().taken;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, "test::listInTwoReads", 1, [](MessageInfo&) {});
  ASSERT_EQ(g_handlerRuns, 1);
  EXPECT_EQ(g_readLocks, 1u);
  EXPECT_FALSE(run.exitsFailed());
  ASSERT_EQ(run.replies.size(), 1u);
  int listed = 0;
  std::vector<std::string> tags;
  for (const auto& e : run.replies[0].elements) {
    if (e.type == 8000) listed = e.i32();
    if (e.type == 8001) tags.push_back(e.text());
  }
  // One state: the count and the list agree; the row committed between
  // them is in neither, and its writer never waited for this request.
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(tags, std::vector<std::string>{"first"});
  EXPECT_EQ(mm::db::detail::writerTurnCounts().taken - turns, 1u);  // the other connection's write alone
  EXPECT_EQ(db.committedCount("Item"), 2);
}

// A handler registered as reading that writes: the write is refused,
// counted and logged, and the request is answered as failed even though the
// handler answered success.
TEST_F(RequestFrame, AReadingRegistrationThatWritesFailsItsRequest) {
  const mm::test::ScopedHostCall handler(
      mm::hostcalls::entryFor<&readThenWrite>("test::readThenWrite", RequestAccess::Reads));
  const uint64_t refused = mm::db::readingRequestWritesRefused();
  mm::log::Capture log;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, "test::readThenWrite", 1, [](MessageInfo&) {});
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_TRUE(mm::test::anyFailureReply(run)) << ::testing::PrintToString(mm::test::repliesOf(run));
  EXPECT_EQ(mm::db::readingRequestWritesRefused() - refused, 1u);
  EXPECT_EQ(log.count(mm::log::Level::Error, "registered as reading is refused: INSERT"), 1);
  EXPECT_EQ(db.committedCount("Item"), 0);
}

// A writing request takes the write turn once, before its first read, also
// when it ends refused; a reading one takes none.
TEST_F(RequestFrame, ARefusedWritingRequestCostsOneWriteTurnAndAReadNone) {
  const mm::test::ScopedHostCall refusing(
      mm::hostcalls::entryFor<&readThenRefuse>("test::readThenRefuse", RequestAccess::Writes));
  const mm::test::ScopedHostCall reading(
      mm::hostcalls::entryFor<&readThenRefuse>("test::readThenRefuseReading", RequestAccess::Reads));
  uint64_t turns = mm::db::detail::writerTurnCounts().taken;
  EXPECT_TRUE(mm::test::callHost(mgr, "test::readThenRefuse", 1, [](MessageInfo&) {}).exitsFailed());
  EXPECT_EQ(mm::db::detail::writerTurnCounts().taken - turns, 1u);
  turns = mm::db::detail::writerTurnCounts().taken;
  EXPECT_TRUE(mm::test::callHost(mgr, "test::readThenRefuseReading", 1, [](MessageInfo&) {}).exitsFailed());
  EXPECT_EQ(mm::db::detail::writerTurnCounts().taken - turns, 0u);
  EXPECT_EQ(g_handlerRuns, 2);
}

// A writing request whose turn does not come within the busy time-out (a
// writer of the process keeps it): its first read fails at once with that
// error, with no second wait for the turn, and it answers its failure.
TEST_F(RequestFrame, AWritingRequestThatCannotBeginAnswersTheFailureOfItsFirstRead) {
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "200"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  const mm::test::ScopedHostCall handler(
      mm::hostcalls::entryFor<&readOrFail>("test::readOrFail", RequestAccess::Writes));
  std::atomic<bool> holding{false}, done{false};
  std::thread holder([&] {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    holding = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tran.rollbackTran();
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  mm::log::Capture log;
  const uint64_t turns = mm::db::detail::writerTurnCounts().taken;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, "test::readOrFail", 1, [](MessageInfo&) {});
  EXPECT_EQ(mm::db::detail::writerTurnCounts().taken - turns, 1u);
  done = true;
  holder.join();
  EXPECT_EQ(g_handlerRuns, 1);
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"15 0 read failed"});
  EXPECT_EQ(log.count(mm::log::Level::Error, "could not begin; each of its statements fails"), 1);
  EXPECT_EQ(db.committedCount("Item"), 0);
}

}  // namespace

namespace {

// The pruning property request stopped on a busy database once its engine
// call committed the switch and its record (another process holds the
// database past the busy time-out from that call on, so the turn in which
// its rights are asked again before the next engine call cannot begin): the
// engine is not told, so the handler's own answer is a failure (its error
// code 1, exit status 1) whose error part says the stop; the switch and its
// record stay, as the stop's text says.
TEST(RequestFrameStop, AServedXmlAnswerKeepsItsOwnWordsBesideTheStop) {
  namespace dm = mm::test::dedupmaint;
  mm::test::TestDb db;
  dm::addMaintenanceRows(db);
  db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");  // the engine runs
  for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
    mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  EvMediaMgr mgr;
  const std::string request = dm::Properties{}.text();
  mm::test::HostCallRun run;
  {
    const mm::test::WriteLockAtCall lock(db.path(), "InitializeByEngineId");
    run = mm::test::callHost(
        mgr, dm::kProperties, dm::kOperator, [](MessageInfo& info) { info.header.sequenceNumber = 7; }, nullptr, 0,
        &request);
    EXPECT_TRUE(lock.taken());
  }
  EXPECT_TRUE(run.exitsFailed());
  const auto [code, text] = dm::errorOf<EVGui::SetDedupDatabasePropertiesResp>(run.text, 2);
  EXPECT_EQ(code, 1) << run.text;
  const std::string busy = mm::log::locText(0x230007a5, 0, {});
  EXPECT_EQ(text, mm::log::locText(0x230007a0, 0, {mm::log::toArgument(busy)})) << run.text;
  EXPECT_EQ(mm::db::asInt(db.rows("SELECT flags FROM IdxSIDBStore WHERE SIDBStoreId = 31")[0][0]), 0x20000000);
  EXPECT_EQ(mm::test::auditTexts(db), (std::vector<std::string>{"540001bc 115/31 55000496[store31]"}));
}

}  // namespace
