// The deduplication configuration request's entry: what it refuses itself
// (a text that does not read, ids that do not fit, a copy it cannot read, a
// user without the right, a code it does not serve) and how its transaction
// meets a handler that keeps it open.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>
#include <string>

#include "DedupConfigFixture.h"
#include "Db/Tbl/MMConfigs.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/db/RowChangeHook.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

std::string locText(unsigned long id) { return mm::log::locText(id, 0, {}); }

class DedupConfigEntry : public ::testing::Test {
 protected:
  DedupConfigEntry() { addDedupRows(db); }
  TestDb db;
  EvMediaMgr mgr;
};

// Nothing a refused request could have left: rows, records, outside calls.
void expectNothingLeft(TestDb& db, const std::map<std::string, std::vector<std::string>>& before) {
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
}

TEST_F(DedupConfigEntry, RefusalsOfTheEntry) {
  struct Case {
    const char* name;
    std::string text;
    int user;
    std::string reason;
    long long result;
  };
  Request unsupported;
  unsupported.code = 7;
  Request wideStore = partitionAdd();
  wideStore.storeId = (1LL << 32) + kStore;
  Request wideCopy = storeAdd();
  wideCopy.copyId = (1LL << 32) + kSecondCopy;
  Request wideAgent = storeAdd();
  wideAgent.agents[0].id = (1LL << 32) + kMA21;
  UpdateRequest wideFlags;  // an update would keep the flags' low 32 bits
  wideFlags.flags = (1LL << 32) + 0x20000000;
  Request unknownCopy = storeAdd();
  unknownCopy.copyId = 99;
  Request refused = storeAdd();
  Request unmanagedAgent = storeAdd();
  unmanagedAgent.agents[0] = {kMA23, "ma23", {"/ddb/new"}, "", ""};
  Request unmanagedByName = partitionAdd();
  unmanagedByName.agents[0] = {0, "ma23", {"/ddb/p1"}, "", ""};
  Request missingAgent = storeAdd();
  missingAgent.agents[0] = {24, "ma24", {"/ddb/new"}, "", ""};
  Request otherDomain = storeAdd();
  otherDomain.domionId = 3;
  Request otherDomainLookup;
  otherDomainLookup.code = mm::dedupconfig::kLookup;
  otherDomainLookup.domionId = 3;
  const std::string noAgentRight = "User [5] does not have the right to manage MediaAgent [23].";
  const std::string incorrect = locText(0x3e0004e9);
  const std::string kOtherDomain =
      "Domain [3] is not the domain of this central server: none of its entities is changed here.";
  const Case cases[] = {
      {"a text that is no request", "<EVGui_Other/>", kAdmin, locText(0x23000452), 0},
      {"a store id beyond 32 bits", wideStore.text(), kAdmin, incorrect, 0},
      {"a copy id beyond 32 bits", wideCopy.text(), kAdmin, incorrect, 0},
      {"a media agent id beyond 32 bits", wideAgent.text(), kAdmin, incorrect, 0},
      {"store flags beyond 32 bits", wideFlags.text(), kAdmin, incorrect, 0},
      {"a copy that cannot be read", unknownCopy.text(), kAdmin, locText(0x48000011), 0},
      // Every store kept here is this central server's: another domain is
      // refused before anything is read, whoever asks, a lookup too.
      {"another domain", otherDomain.text(), kAdmin, kOtherDomain, 0},
      {"another domain's lookup", otherDomainLookup.text(), kAdmin, kOtherDomain, 0},
      {"a user without right 226",
       refused.text(),
       kViewer,
       "Dedupe Operations for Storage Policy Copy [Secondary] denied for this user. Reason: User [6] does not have the "
       "required right on entity [12].",
       0},
      {"an operation code not served", unsupported.text(), kAdmin, locText(0x2300000e), 1},
      // The right on the copy says nothing of the media agents: a store or
      // partition goes only on one the user manages, asked before anything
      // (a partition add's engines stopped, the folder labelled).
      {"a store add on a media agent the user does not manage", unmanagedAgent.text(), kOperator, noAgentRight, 0},
      {"a partition add on a media agent named by name alone", unmanagedByName.text(), kOperator, noAgentRight, 0},
      // A media agent without a row: the administrator, who would see it,
      // is told it does not exist; another user is refused the right.
      {"a store add on a media agent without a row, by the administrator", missingAgent.text(), kAdmin,
       "MediaAgent [24] does not exist.", 0},
      {"a store add on a media agent without a row, by a user of some media agents", missingAgent.text(), kOperator,
       "User [5] does not have the right to manage MediaAgent [24].", 0},
  };
  const auto before = db.committedRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mm::log::Capture log;
    const Reply reply = run(mgr, c.text, c.user);
    ASSERT_TRUE(reply.hasError);
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.reason, c.reason);
    EXPECT_TRUE(reply.failureMarked);
    EXPECT_EQ(reply.result, 0);  // the dispatcher's: a text came back
    expectNothingLeft(db, before);
    EXPECT_FALSE(log.contains("write refused")) << "a second connection wrote";
    if (c.reason == locText(0x48000011)) {
      // The code logged is the one whose text follows it.
      EXPECT_EQ(log.count(mm::log::Level::Error, "Error while getting archGroupCopy Info for copy [99] due to error "
                                                 "[0] : storage policy copy [99]: no such storage policy copy"),
                1);
    }
  }
}

// Every code but the add's, the update's, the move's and the lookup's is
// answered as unknown, after the rights check; the lookup (8) is served
// without one.
TEST_F(DedupConfigEntry, CodesNotServedAreRefusedAfterTheRightsCheck) {
  for (long long code : {0LL, 2LL, 5LL, 7LL, 16LL, -1LL}) {
    SCOPED_TRACE(code);
    Request r;
    r.code = code;
    EXPECT_EQ(run(mgr, r.text(), kOperator).reason, locText(0x2300000e));
    EXPECT_NE(run(mgr, r.text(), kViewer).reason, locText(0x2300000e));
  }
  Request lookup;
  lookup.code = mm::dedupconfig::kLookup;
  lookup.copyId = 99;  // no store: the lookup itself fails
  const Reply served = run(mgr, lookup.text(), kViewer);
  EXPECT_EQ(served.code, 0);
  EXPECT_NE(served.reason, locText(0x2300000e));
  EXPECT_FALSE(served.reason.empty());
}

// Right 226 on the copy's storage policy, or with the media agent rule on the
// manage right on a media agent of that policy's data paths, in the local
// Domion only.
TEST_F(DedupConfigEntry, WhoMayChangeACopy) {
  struct Case {
    const char* name;
    int user;
    int maCheck;
    long long domion;
    long long copy;
    bool allowed;
  };
  const Case cases[] = {
      {"right 226 on the policy", kOperator, 0, 2, kSecondCopy, true},
      {"right 226 on another policy", kOperator, 0, 2, kOtherCopy, false},
      {"the media agent right with the rule off", kViewer, 0, 2, kSecondCopy, false},
      {"the media agent right with the rule on", kViewer, 1, 2, kSecondCopy, true},
      {"the media agent right in another domain", kViewer, 1, 7, kSecondCopy, false},
      {"no media agent right on that policy's data paths", kViewer, 1, 2, kOtherCopy, false},
      {"the administrator", kAdmin, 0, 2, kOtherCopy, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("UPDATE MMConfigs SET value = ?1 WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT'", {c.maCheck});
    Request r;
    r.code = 7;  // refused as unknown only once the rights check passed
    r.domionId = c.domion;
    r.copyId = c.copy;
    const Reply reply = run(mgr, r.text(), c.user);
    EXPECT_EQ(reply.reason == locText(0x2300000e), c.allowed) << reply.reason;
    EXPECT_TRUE(mm::test::alertTexts(db).empty());
  }
}

// A handler's writes are the request's: its never-started transaction is a
// savepoint of the request transaction, kept when the request answers
// success; its rollback, a throw or a failure answered leave none.
// A code no operation serves, given to a test handler.
constexpr long long kTestCode = 77;

enum class HandlerEnd { Commit, Rollback, Throw, AnswerFailure };
HandlerEnd g_end = HandlerEnd::Commit;

long writingHandler(EvMediaMgr& mgr, MessageInfo*, EVGui::ParallelDedupConfigReq&, std::string& text) {
  DBtran tran(false);
  MMConfigs row(&tran);
  std::strcpy(row.getDataPtr()->name, "WRITTEN_BY_THE_HANDLER");
  row.getDataPtr()->value = 1;
  EXPECT_EQ(row.rowInsert(), 0);
  if (g_end == HandlerEnd::Throw) throw std::runtime_error("handler failed");
  EXPECT_EQ(g_end == HandlerEnd::Rollback ? tran.rollbackTran() : tran.commitTran(false), 0);
  EVGui::ParallelDedupConfigResp reply;
  const bool failed = g_end == HandlerEnd::AnswerFailure;
  mm::dedupconfig::setError(reply, failed ? 0 : 1, "");
  EXPECT_EQ(mm::request::Responder(mgr, "test").answerSerialized(reply, text, failed), !failed);
  return failed ? 0 : 1;
}

TEST_F(DedupConfigEntry, AHandlersWritesAreTheRequests) {
  // The planted handler writes a parameter without asking any right: what
  // its request keeps, not who may change it, is this test's subject.
  const mm::db::test::RowGuardSuspended unguarded;
  struct Case {
    const char* name;
    HandlerEnd end;
    int rows;
  };
  const Case cases[] = {{"commit", HandlerEnd::Commit, 1},
                        {"rollback", HandlerEnd::Rollback, 0},
                        {"throw", HandlerEnd::Throw, 0},
                        {"a failure answered", HandlerEnd::AnswerFailure, 0}};
  auto& table = mm::dedupconfig::operations();
  ASSERT_TRUE(table.add(kTestCode, {"test", &writingHandler}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_end = c.end;
    Request r;
    r.code = kTestCode;
    run(mgr, r.text(), kOperator);
    EXPECT_EQ(db.committedCount("MMConfigs", "name = 'WRITTEN_BY_THE_HANDLER'"), c.rows);
    EXPECT_EQ(mm::db::openTranCount(), 0u);
    db.exec("DELETE FROM MMConfigs WHERE name = 'WRITTEN_BY_THE_HANDLER'");
  }
  // The request's commit failing after the handler answered success: its
  // rows are gone and the request is answered as failed.  Commits: the
  // rights check's, the handler's savepoint, the request's.
  g_end = HandlerEnd::Commit;
  mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 3);
  Request r;
  r.code = kTestCode;
  const Reply reply = run(mgr, r.text(), kOperator);
  mm::db::fault::clearFaults();
  EXPECT_TRUE(mm::xmlfailure::isGenericError(reply.text, nullptr, nullptr)) << reply.text;
  EXPECT_TRUE(reply.failureMarked);
  EXPECT_EQ(db.committedCount("MMConfigs", "name = 'WRITTEN_BY_THE_HANDLER'"), 0);
  ASSERT_TRUE(table.remove(kTestCode));
}

}  // namespace
