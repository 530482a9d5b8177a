// The data-path media agents of a store add (field 10) are asked as the
// data interface pairs request asks a pair's end: the right to manage the
// central server, else the client right on each one that gets a pair,
// named by id or by its name alone (in any case).  A refused add changes
// nothing, makes no outside call and writes no record; a user who holds
// the rights gets the store and its pairs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DedupConfigFixture.h"
#include "platform/db/DBtran.h"
#include "platform/log/LogSink.h"
#include "platform/security/SecurityRights.h"
#include "support/CaseNames.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

// A client with no right of the operator's: only a data path names it.
constexpr int kDataPathClient = 25;

std::string refusedDataPath(int user, int client) {
  const std::string who = "User [" + std::to_string(user) + "]";
  return who + " does not have the right to manage the storage configuration of the central server. " + who +
         " does not have the right to manage client [" + std::to_string(client) + "].";
}

struct Case {
  const char* name;
  int user;
  std::vector<DataPath> dataPaths;
  std::string reason;               // empty: served
  std::vector<std::string> pairs;   // "source>destination" of the served add
  std::function<void(TestDb&)> prepare = nullptr;
};

MM_PRINTS_CASE_NAME(Case)

std::vector<Case> cases() {
  return {
      {"a data path named by its name alone, in another case", kOperator, {{0, "MA25"}},
       refusedDataPath(kOperator, kDataPathClient), {}},
      {"a data path named by id", kOperator, {{kDataPathClient, ""}}, refusedDataPath(kOperator, kDataPathClient), {}},
      {"a second data path the user may not manage, after one he may", kOperator, {{kMA22, ""}, {0, "ma25"}},
       refusedDataPath(kOperator, kDataPathClient), {},
       [](TestDb& db) {
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kOperator},
                                       {"RightId", mm::security::kRightManage},
                                       {"EntityCode", mm::security::kEntityClient}, {"EntityId", kMA22},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
       }},
      {"the client right on the data path serves the add with its pair", kOperator, {{0, "Ma25"}}, "",
       {"25:ma25.example>21:eth21"},
       [](TestDb& db) {
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kOperator},
                                       {"RightId", mm::security::kRightManage},
                                       {"EntityCode", mm::security::kEntityClient}, {"EntityId", kDataPathClient},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
       }},
      {"a data path that is the store's own media agent gets no pair and asks nothing", kOperator, {{kMA21, ""}}, "",
       {}},
      {"a name with surrounding spaces names no client: no pair", kOperator, {{0, " ma25 "}}, "", {}},
      {"the administrator", kAdmin, {{kDataPathClient, ""}, {0, "MA25"}}, "", {"25:ma25.example>21:eth21"}},
  };
}

class DedupDataPathRights : public testing::TestWithParam<Case> {};

TEST_P(DedupDataPathRights, AskedAsThePairsRequestAsksThem) {
  const Case& c = GetParam();
  TestDb db;
  addDedupRows(db);
  answerTheTools();
  db.insert("APP_Client", {{"id", kDataPathClient}, {"name", std::string("ma25")},
                           {"net_hostname", std::string("ma25.example")}});
  if (c.prepare) c.prepare(db);
  const auto before = db.committedRows();
  Request r;
  r.agents.push_back({kMA21, "ma21", {"/ddb/new"}, "", "eth21"});
  r.dataPaths = c.dataPaths;
  EvMediaMgr mgr;
  mm::log::Capture log;
  const Reply reply = run(mgr, r.text(), c.user);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
  std::vector<std::string> pairs;
  for (const auto& row : db.rows("SELECT srcClientId, srcInterface, destClientId, destInterface FROM archPipeline "
                                 "ORDER BY pipelineId"))
    pairs.push_back(mm::db::asText(row[0]) + ":" + mm::db::asText(row[1]) + ">" + mm::db::asText(row[2]) + ":" +
                    mm::db::asText(row[3]));
  if (!c.reason.empty()) {
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.reason, c.reason);
    EXPECT_TRUE(reply.failureMarked);
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
    return;
  }
  EXPECT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(db.committedCount("archCopySIDBStore", "CopyId = " + std::to_string(kSecondCopy)), 1);
  EXPECT_EQ(pairs, c.pairs);
  size_t pairRecords = 0;
  for (const std::string& audit : mm::test::auditTexts(db))
    if (audit.rfind("540001c1 ", 0) == 0) ++pairRecords;
  EXPECT_EQ(pairRecords, c.pairs.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(StoreAdds, DedupDataPathRights, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
