// The fault sweep of tests/support on a handler that writes three rows in
// one started transaction, as an XML request and as a binary one: every
// statement and both commits (the handler's own and the request's) failed
// in turn leave the database as before; with an audit record of the change,
// the record's write is failed too.  The sweep also catches a handler whose
// rows, or whose record of its change, a thread of its own writes outside
// the request's transaction.  Of a handler that asks the outside world
// half-way, it holds failures and throws to the commit point before the
// call, and catches a commit point without its audit record and a mark that
// a throw leaves set.  The frame answers a handler's success as a failure
// when a commit of the request undid what it did.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/audit/EvGuiAudit.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "support/FaultSweep.h"
#include "support/ScopedHandler.h"
#include "platform/db/RowChangeHook.h"

namespace {

// The tables this file's planted handlers write, which no schema holds.
const mm::db::test::TestOwnTables kOwnTables({"Thing"});
const mm::effects::TestOwnCalls kOwnCalls({"ping"});

const mm::test::SweepFixture kFixture{
    {"CREATE TABLE Thing (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
    [](mm::test::TestDb& db) { db.insert("Thing", {{"name", std::string("kept")}}); }};

bool addThing(const char* name) {
  return mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO Thing (name) VALUES (?1)", {std::string(name)}).code ==
         mm::db::kOk;
}

// The three rows in one transaction: all of them or, on the first failure,
// none and a failure answer.  0 or the text of the failure.
const char* addThreeThings() {
  DBtran tran;
  if (tran.startTran() != 0) return "cannot start a transaction";
  for (const char* name : {"one", "two", "three"})
    if (!addThing(name)) return "cannot add a thing";  // the open transaction rolls back with TRAN
  if (tran.commitTran(false) != 0) return "cannot commit the things";
  return nullptr;
}

void auditThings(int count) {
  EvGuiAudit audit(nullptr);
  audit.SetEntityParam(static_cast<KvEntities::EntityType>(9), 1);
  audit.setGUIAuditOperation(0x5400006a, 1);
  EvMessageContainer param;
  param.SetMessageID(0x55000638, true);
  param << count;
  audit.addGUIAuditParam(param, 0, 0, nullptr, nullptr);
  audit.guiAudit(0);
}

// The three rows and their audit record, in one transaction.
void addThreeThingsAudited(EvMediaMgr&, MessageInfo*, std::string& text) {
  const char* failure = "cannot start a transaction";
  DBtran tran;
  if (tran.startTran() == 0) {
    failure = "cannot add a thing";
    bool added = true;
    for (const char* name : {"one", "two", "three"}) added = added && addThing(name);
    if (added) {
      auditThings(3);
      failure = tran.commitTran(false) == 0 ? nullptr : "cannot commit the things";
    }
  }
  text = failure ? mm::xmlfailure::genericError(0x0d000001, 4, failure) : "<EVGui_IdName id=\"3\" name=\"things\"/>";
}

// A faulty handler: a thread of its own writes the audit record, outside
// the request's transaction, so a change that fails leaves a record of it.
void auditThenAddThings(EvMediaMgr&, MessageInfo*, std::string& text) {
  std::thread(auditThings, 3).join();
  const char* failure = addThreeThings();
  text = failure ? mm::xmlfailure::genericError(0x0d000001, 4, failure) : "<EVGui_IdName id=\"3\" name=\"things\"/>";
}

void addThreeThingsXml(EvMediaMgr&, MessageInfo*, std::string& text) {
  const char* failure = addThreeThings();
  text = failure ? mm::xmlfailure::genericError(0x0d000001, 4, failure) : "<EVGui_IdName id=\"3\" name=\"things\"/>";
}

bool addThreeThingsBinary(EvMediaMgr&, MessageInfo* info) {
  const char* failure = addThreeThings();
  return sendResponse(info->header.sequenceNumber, &info->connection, failure ? 0 : 1, failure, nullptr);
}

// A faulty handler: a thread of its own writes the rows, each committing by
// itself outside the request's transaction, so a failure half-way leaves
// the rows before it.  (It waits for its thread as a request waits for its
// own workers, holding no write turn: the thread needs it.)
void addThingsOneByOne(EvMediaMgr&, MessageInfo*, std::string& text) {
  bool ok = true;
  {
    const mm::db::OwnWorkersAwaited waiting;
    std::thread([&ok] {
      for (const char* name : {"one", "two", "three"}) ok = ok && addThing(name);
    }).join();
  }
  text = ok ? "<EVGui_IdName id=\"3\" name=\"things\"/>" : mm::xmlfailure::genericError(0x0d000001, 4, "failed");
}

constexpr unsigned long long kAddThings = 0x0d7ffff3;

TEST(FaultSweep, ThreeRowsInOneTransactionAsAnXmlRequest) {
  mm::test::ScopedXmlHandler handler(kAddThings, mm::xmldispatch::entryFor<&addThreeThingsXml>("test::addThings"));
  mm::test::SweepRequest request;
  request.typeCode = kAddThings;
  request.text = "<EVGui_AddThingsReq/>";
  const mm::test::SweepCount count = mm::test::faultSweep(kFixture, request);
  EXPECT_EQ(count.statements, 3);
  EXPECT_EQ(count.commits, 2);
}

TEST(FaultSweep, ThreeRowsInOneTransactionAsABinaryRequest) {
  mm::test::ScopedHostCall handler(mm::hostcalls::entryFor<&addThreeThingsBinary>("test::addThingsBinary"));
  ASSERT_TRUE(handler.added());
  mm::test::SweepRequest request;
  request.hostCall = "test::addThingsBinary";
  const mm::test::SweepCount count = mm::test::faultSweep(kFixture, request);
  EXPECT_EQ(count.statements, 3);
  EXPECT_EQ(count.commits, 2);
}

TEST(FaultSweep, ThreeRowsAndTheirAuditRecordInOneTransaction) {
  mm::test::ScopedXmlHandler handler(kAddThings,
                                     mm::xmldispatch::entryFor<&addThreeThingsAudited>("test::addAudited"));
  mm::test::SweepRequest request;
  request.typeCode = kAddThings;
  request.text = "<EVGui_AddThingsReq/>";
  const mm::test::SweepCount count = mm::test::faultSweep(kFixture, request);
  EXPECT_EQ(count.statements, 3);
  EXPECT_EQ(count.commits, 2);
  EXPECT_EQ(count.platformWrites, 1);
}

// Sweeps the XML request of HANDLER with CHECKS on FIXTURE, keeping the
// sweep's reports to itself, and counts the reports that hold TEXT.
int reportsSaying(const mm::xmldispatch::Entry& handler, const char* text, const mm::test::SweepChecks& checks = {},
                  const mm::test::SweepFixture& fixture = kFixture) {
  mm::test::ScopedXmlHandler scoped(kAddThings, handler);
  mm::test::SweepRequest request;
  request.typeCode = kAddThings;
  request.text = "<EVGui_AddThingsReq/>";
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    mm::test::faultSweep(fixture, request, checks);
  }
  int count = 0;
  for (int i = 0; i < failures.size(); ++i)
    if (std::string(failures.GetTestPartResult(i).message()).find(text) != std::string::npos) ++count;
  return count;
}

TEST(FaultSweep, CatchesTheRecordOfAnUndoneChange) {
  // Each of the three statements and the two commits, failed, leaves the record.
  EXPECT_EQ(reportsSaying(mm::xmldispatch::entryFor<&auditThenAddThings>("test::auditFirst"), "records changed"), 5);
}

TEST(FaultSweep, CatchesRowsLeftByAFailureHalfWay) {
  // Failing the second and the third statement leaves one and two rows.
  EXPECT_EQ(reportsSaying(mm::xmldispatch::entryFor<&addThingsOneByOne>("test::oneByOne"), "rows changed since"), 2);
}

// Requests that ask the outside world half-way: the row written before the
// call is committed (with its audit record) at the call, the row after it at
// the end of the request.
const mm::test::SweepFixture kCallFixture{kFixture.mainDdl, [](mm::test::TestDb& db) {
                                            kFixture.rows(db);
                                            mm::effects::configureAnswer(mm::effects::Family::RemoteService, "ping",
                                                                         "", 0, "");
                                          }};

bool ping() {
  return mm::effects::request(mm::effects::Origin{mm::effects::Family::RemoteService, "ping", "peer", ""}, {})
      .reached();
}

// The mark a request holds for its length, outside the database.
bool g_marked = false;

// One thing (audited) committed, the call, one more thing (audited).  When
// AUDITFIRST is false the first thing is written, with no record, before
// the transaction; a MARK is held by hand, so a throw leaves it set.
template <bool kAuditFirst, bool kMarkByHand>
void addAroundACall(EvMediaMgr&, MessageInfo*, std::string& text) {
  const char* failure = "cannot add the things";
  if (kMarkByHand) g_marked = true;
  bool ok = true;
  if (kAuditFirst) {
    DBtran first;
    ok = first.startTran() == 0 && addThing("one");
    if (ok) auditThings(1);
    ok = ok && first.commitTran(false) == 0;
  } else {
    ok = addThing("one");
  }
  ok = ok && ping();
  if (ok) {
    DBtran second;
    ok = second.startTran() == 0 && addThing("two");
    if (ok) auditThings(2);
    ok = ok && second.commitTran(false) == 0;
  }
  if (kMarkByHand) g_marked = false;
  if (ok) failure = nullptr;
  text = failure ? mm::xmlfailure::genericError(0x0d000001, 4, failure) : "<EVGui_IdName id=\"2\" name=\"things\"/>";
}

mm::test::SweepChecks stepsAndThrows() {
  mm::test::SweepChecks checks;
  checks.throwFromCalls = true;
  checks.marksCleared = [] { return !g_marked; };
  return checks;
}

TEST(FaultSweep, CommittedStepsAndThrowingCalls) {
  mm::test::ScopedXmlHandler handler(kAddThings,
                                     mm::xmldispatch::entryFor<&addAroundACall<true, false>>("test::aroundACall"));
  mm::test::SweepRequest request;
  request.typeCode = kAddThings;
  request.text = "<EVGui_AddThingsReq/>";
  const mm::test::SweepCount count = mm::test::faultSweep(kCallFixture, request, stepsAndThrows());
  EXPECT_EQ(count.outsideCalls, 1);
  // The two things' own transactions and the request's two commit points.
  EXPECT_EQ(count.commits, 4);
}

TEST(FaultSweep, CatchesAStepCommittedWithoutItsAuditRecord) {
  // Every run that reaches the commit point of the call reports it.
  EXPECT_GE(reportsSaying(mm::xmldispatch::entryFor<&addAroundACall<false, false>>("test::unaudited"),
                          "without an audit record", stepsAndThrows(), kCallFixture),
            1);
}

TEST(FaultSweep, CatchesAMarkLeftByAThrow) {
  // The throw from the one call leaves the mark; each run after it
  // (the next request too) finds it set.
  EXPECT_GE(reportsSaying(mm::xmldispatch::entryFor<&addAroundACall<true, true>>("test::markByHand"),
                          "left set", stepsAndThrows(), kCallFixture),
            1);
  g_marked = false;
}

// One thing written with its record, then a notice to the consoles (a call
// that only informs) or a ping (a call that acts) whose answer the handler
// ignores, then a success.
template <bool kInforms>
void addThenTell(EvMediaMgr&, MessageInfo*, std::string& text) {
  DBtran tran;
  bool ok = tran.startTran() == 0 && addThing("one");
  if (ok) auditThings(1);
  ok = ok && tran.commitTran(false) == 0;
  if (ok) {
    mm::effects::notify(mm::effects::Origin{mm::effects::Family::RemoteService,
                                            kInforms ? "sendAutoRefreshUpdateGUM" : "ping", "consoles", ""},
                        {});
  }
  text = ok ? "<EVGui_IdName id=\"1\" name=\"things\"/>" : mm::xmlfailure::genericError(0x0d000001, 4, "failed");
}

// The record of a call that only informs, failed, is the call's own
// failure: the request goes on as served, without that recorded call.
TEST(FaultSweep, ALostRecordOfACallThatOnlyInformsLeavesTheRequestServed) {
  mm::test::ScopedXmlHandler handler(kAddThings, mm::xmldispatch::entryFor<&addThenTell<true>>("test::tell"));
  mm::test::SweepRequest request;
  request.typeCode = kAddThings;
  request.text = "<EVGui_AddThingsReq/>";
  const mm::test::SweepCount count = mm::test::faultSweep(kFixture, request);
  // The audit record and the recorded notice.
  EXPECT_EQ(count.platformWrites, 2);
}

TEST(FaultSweep, CatchesASuccessThatLostTheRecordOfACallThatActs) {
  EXPECT_EQ(reportsSaying(mm::xmldispatch::entryFor<&addThenTell<false>>("test::ping"), "not a failure reply"), 1);
}

// One thing written, then a notice to the outside world whose answer the
// handler does not need, then a reply of success with nothing left open.
// When the commit before the notice fails, the thing is gone: the frame
// answers the failure instead of the handler's success.
bool addThenNotify(EvMediaMgr&, MessageInfo* info) {
  const bool added = addThing("one");
  if (added) ping();
  return sendResponse(info->header.sequenceNumber, &info->connection, added ? 1 : 0,
                      added ? nullptr : "cannot add a thing", nullptr);
}

TEST(RequestFrame, ASuccessAfterAFailedCommitIsAnsweredAsTheFailure) {
  mm::test::ScopedHostCall handler(mm::hostcalls::entryFor<&addThenNotify>("test::addThenNotify"));
  ASSERT_TRUE(handler.added());
  mm::test::TestDb db(kCallFixture.mainDdl);
  kCallFixture.rows(db);
  EvMediaMgr mgr;
  mm::test::SweepRequest request;
  request.hostCall = "test::addThenNotify";
  mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 1);  // the commit before the notice
  const mm::test::SweepReply reply = mm::test::runRequest(mgr, request);
  mm::db::fault::clearFaults();
  EXPECT_EQ(db.count("Thing"), 1);
  ASSERT_EQ(reply.replies.size(), 1u) << "the handler's success is not delivered beside the failure";
  const auto* success = reply.replies[0].find(mm::net::kPlainSuccessElement);
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->i32(), 0);
}

}  // namespace
