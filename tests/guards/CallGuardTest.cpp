// The call guard (platform/security/CallGuard.h): an outside call that
// acts, made by a guarded writing request through a path no handler asked,
// is asked of the user's rights on what it acts on before it goes.  Each
// case makes one call inside a guarded request scope, as a handler would;
// a refused call is not made, and stops the request with the rights
// layer's text naming the entity.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RightsFixture.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/db/RowChangeHook.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "platform/security/CallGuard.h"
#include "platform/security/RowGuard.h"
#include "platform/security/GrantedRights.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace {

using namespace mm::security;
using mm::effects::Family;
using mm::test::RightsDb;
using mm::test::TestDb;

constexpr unsigned long kUser = 1;

// Clients 1 (ma1, ma1.example.test) and 2 (ma2, ma2.example.test); jobs 41
// on ma1, 42 on ma2 and 43 on client 1's host name in other case; library 2
// holding medium 12, exported to location 5; store 560 linked to copy 11 of
// storage policy 6; user 1, holding only what each case grants.
void populate(TestDb& db) {
  RightsDb rights(db);
  rights.addUser(kUser, "user");
  rights.addLibrary(2);
  db.insert("APP_Client", {{"id", int64_t{1}}, {"name", "ma1"}, {"net_hostname", "ma1.example.test"}});
  db.insert("APP_Client", {{"id", int64_t{2}}, {"name", "ma2"}, {"net_hostname", "ma2.example.test"}});
  for (const auto& [job, agent] : std::vector<std::pair<int64_t, std::string>>{
           {41, "ma1"}, {42, "ma2"}, {43, "MA1.Example.Test"}})
    db.insert("JMJobInfo", {{"jobId", job}, {"domionId", int64_t{2}}, {"opType", int64_t{3}}, {"state", int64_t{1}},
                            {"shortMediaAgent", agent}});
  db.insert("MMExportLocation", {{"ExportLocationId", int64_t{5}}, {"ExportLocation", "Vault"}});
  db.insert("MMMedia", {{"MediaId", int64_t{12}}, {"LibraryId", int64_t{2}}, {"BarCode", "A12"},
                        {"ExportLocationId", int64_t{5}}});
  db.insert("archGroupCopy", {{"id", int64_t{11}}, {"archGroupId", int64_t{6}}});
  db.insert("archCopySIDBStore", {{"SIDBStoreId", int64_t{560}}, {"CopyId", int64_t{11}}});
}

struct Grant {
  int right;
  int entityCode;
  long long entityId;
};

struct Case {
  const char* name;
  std::vector<Grant> grants;
  Family family;
  const char* operation;
  const char* target;
  std::vector<std::string> arguments;
  // Empty: the call goes.  Else the refusal's text.
  std::string (*refusal)();
};

std::string noRefusal() { return {}; }

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // A job is its media agent's: every client whose name or host name
      // the job's row gives, case aside.
      {"AJobOfTheUsersMediaAgentGoes",
       {{kRightManage, kEntityMediaAgent, 1}},
       Family::RemoteService,
       "stopAndSetNonResumeableFlag",
       "41",
       {"jobType=0"},
       noRefusal},
      {"AJobOfAnotherMediaAgentIsRefused",
       {{kRightManage, kEntityMediaAgent, 1}},
       Family::RemoteService,
       "stopAndSetNonResumeableFlag",
       "42",
       {"jobType=0"},
       [] { return capabilityRefusalText(kCapabilityManageStorage, kUser); }},
      {"AJobNamingAHostNameInOtherCaseAsksItsClient",
       {{kRightManage, kEntityMediaAgent, 2}},
       Family::RemoteService,
       "stop",
       "43",
       {"jobType=0"},
       [] { return capabilityRefusalText(kCapabilityManageStorage, kUser); }},
      // A rename sent to a host name another client answers to asks that
      // client too.
      {"ARenameSentToAnotherClientsNameIsRefused",
       {{kRightManage, kEntityClient, 1}},
       Family::RemoteService,
       "RemoteClientUpdate",
       "MA2",
       {"clientId=1", "hostName=MA2"},
       [] { return entityRefusalText(kRightManage, kEntityClient, kUser, 2); }},
      {"ARenameOfTheUsersClientGoes",
       {{kRightManage, kEntityClient, 1}},
       Family::RemoteService,
       "RemoteClientUpdate",
       "ma1-new",
       {"clientId=1", "hostName=ma1-new"},
       noRefusal},
      // A deduplication engine is its store's storage policy's, as the
      // store is linked now.
      {"AnEngineOfTheUsersPolicyGoes",
       {{kRightDedupOperations, kEntityStoragePolicy, 6}},
       Family::DedupEngine,
       "StopByEngineId",
       "560",
       {},
       noRefusal},
      {"AnEngineOfAnotherPolicyIsRefused",
       {{kRightDedupOperations, kEntityStoragePolicy, 1}},
       Family::DedupEngine,
       "StopByEngineId",
       "560",
       {},
       [] { return capabilityRefusalText(kCapabilityManageStorage, kUser); }},
      // A medium taken back outside an action is taken from the location it
      // was exported to.
      {"ARecallAsksTheLocationTheMediumWasExportedTo",
       {{kRightAdminister, kEntityLibrary, 2}},
       Family::RemoteService,
       "RunActionCommand",
       "media:12",
       {"command=64", "action=0", "media=12", "container=0"},
       [] { return entityRefusalText(kRightManage, kEntityExportLocation, kUser, 5); }},
      {"ARecallWithTheLocationsRightGoes",
       {{kRightAdminister, kEntityLibrary, 2}, {kRightManage, kEntityExportLocation, 5}},
       Family::RemoteService,
       "RunActionCommand",
       "media:12",
       {"command=64", "action=0", "media=12", "container=0"},
       noRefusal},
      // A call no rule names fails closed; a question changes nothing.
      {"ACallNoRuleNamesIsRefused",
       {{kRightAdminister, kEntityLibrary, 0}},
       Family::RemoteService,
       "frobnicate",
       "nowhere",
       {},
       [] {
         return std::string("the call names no entity a right could be asked on: the call RemoteService frobnicate on "
                            "[nowhere] acts on no entity the guard knows");
       }},
      {"AQuestionIsNotAsked", {}, Family::RemoteService, "GetRemoteIPs", "ma2", {}, noRefusal},
      {"ACallThatOnlyInformsIsNotAsked", {}, Family::RemoteService, "sendAutoRefreshUpdateGUM", "consoles", {},
       noRefusal},
  };
  return all;
}

class CallGuardCase : public ::testing::TestWithParam<Case> {};

TEST_P(CallGuardCase, AsksWhatEachActingCallActsOnBeforeItGoes) {
  const Case& c = GetParam();
  TestDb db;
  populate(db);
  RightsDb rights(db);
  for (const Grant& g : c.grants) rights.grant(kPrincipalUser, kUser, g.right, g.entityCode, g.entityId);
  installCallGuard();
  const std::string refusal = c.refusal();
  const uint64_t refusalsBefore = mm::db::rowGuardRefusals();
  mm::effects::Answer answer;
  std::string stopped;
  {
    mm::db::RequestTranScope request(mm::db::RequestAccess::Writes);
    mm::db::guardRequestRows(kUser);
    answer = mm::effects::request(mm::effects::Origin{c.family, c.operation, c.target, "user"}, c.arguments);
    stopped = mm::db::rightsWithdrawn();
    std::string error;
    request.finish(refusal.empty(), error);
  }
  if (refusal.empty()) {
    EXPECT_NE(answer.outcome, mm::effects::Outcome::Refused) << answer.detail;
    EXPECT_EQ(stopped, "");
    EXPECT_EQ(mm::db::rowGuardRefusals(), refusalsBefore);
    return;
  }
  EXPECT_EQ(answer.outcome, mm::effects::Outcome::Refused);
  EXPECT_EQ(answer.detail, mm::effects::kRefusedWithdrawn + refusal);
  EXPECT_EQ(stopped, refusal) << "the refused call did not stop its request";
  EXPECT_EQ(mm::db::rowGuardRefusals(), refusalsBefore + 1);
  const mm::db::SqlResult notMade =
      mm::db::execSql(mm::db::DbFile::Platform,
                      "SELECT count(*) FROM PlatformRequests WHERE operation = ?1 AND result = 'refused'",
                      {std::string(c.operation)});
  ASSERT_TRUE(notMade.ok()) << notMade.error;
  EXPECT_EQ(mm::db::asInt(notMade.rows.at(0)[0]), 1) << "the refused call was not recorded as not made";
}

INSTANTIATE_TEST_SUITE_P(Calls, CallGuardCase, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A call the request makes on an entity it made itself leans on the add
// right its insertion was asked: a location made in the request and named
// by the media it marks exported there.
TEST(CallGuard, AnEntityTheRequestMadeLeansOnItsAddRight) {
  TestDb db;
  populate(db);
  RightsDb(db).grant(kPrincipalUser, kUser, kRightAdminister, kEntityLibrary, 0);
  installRowGuard();
  installCallGuard();
  mm::effects::Answer answer;
  std::string error;
  {
    mm::db::RequestTranScope request(mm::db::RequestAccess::Writes);
    mm::db::guardRequestRows(kUser);
    db.insert("MMExportLocation", {{"ExportLocation", "Depot"}});
    answer = mm::effects::request(
        mm::effects::Origin{Family::LibraryHardware, "markMediaLogicallyExported", "2", "user"}, {"Depot", "2", "0"});
    EXPECT_EQ(request.finish(true, error), 0) << error;
  }
  EXPECT_NE(answer.outcome, mm::effects::Outcome::Refused) << answer.detail;
}

// The declaration names each family and operation once: a call two rules
// could take is decided by the first, so a later rule for the same
// operation would never be read.
TEST(CallGuard, EachOperationIsNamedByOneRule) {
  std::set<std::pair<std::string, std::string>> named;
  for (const callguard::RuleName& rule : callguard::ruleNames())
    for (const std::string& operation : rule.operations)
      EXPECT_TRUE(named.insert({rule.family, operation}).second) << rule.family << " " << operation;
}

}  // namespace
