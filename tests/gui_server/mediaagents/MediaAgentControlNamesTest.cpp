// The names of clients as one set in the media agent control request: a
// client's name and network host name are the names it answers to, compared
// without regard to case, as the job questions compare them.  A new name or
// host name that another client answers to (in either column, in any case)
// needs the right on that client; a catalog migration stops no job that
// also answers to a client the user may not manage; the update cache agent
// must be a media agent the user may manage.  A rename element without a
// name keeps the stored name, and a name holding a control character is
// refused before anything is told or stored.  Each refused row leaves no
// row of the main file and makes no outside call; each served row shows
// the rows it changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaAgentControlFixture.h"
#include "support/CaseNames.h"

namespace {

using mm::effects::Family;
using mm::test::TestDb;
using namespace mm::test::mediaagentcontrol;

struct Case {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::vector<std::string> replies;
  std::vector<std::string> audits = {};
  std::vector<std::string> alerts = {};
  std::function<void(TestDb&)> prepare = nullptr;
  std::function<void(TestDb&)> check = nullptr;  // none: no row of the main file changed, no call
};

MM_PRINTS_CASE_NAME(Case)

const Element kSet = op(15);
const std::string kNoRightOnMa2 = noClientRight(kOperator, kOtherMediaAgent);

// A running job of the job service on the media agent named NAME.
void job(TestDb& db, int jobId, const char* name) {
  db.insert("JMJobInfo", {{"jobId", jobId}, {"domionId", 2}, {"opType", 3}, {"state", 1},
                          {"shortMediaAgent", std::string(name)}});
}

// ma1's host name stored as ma2's name (a collision stored before names
// were one set), jobs 41 on "ma1" and 42 on "ma2", and every job call
// answered success.
void collisionStored(TestDb& db) {
  db.exec("UPDATE APP_Client SET net_hostname = 'MA2' WHERE id = 1");
  job(db, 41, "ma1");
  job(db, 42, "ma2");
  answer(Family::RemoteService, "stopAndSetNonResumeableFlag", 0);
  answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", 0);
}

std::string clientColumn(TestDb& db, const char* column, int id) {
  return text(db, std::string("SELECT ") + column + " FROM APP_Client WHERE id = " + std::to_string(id));
}

std::vector<Case> cases() {
  return {
      // A client's names are one set.
      {"a host name another client holds as its name is asked of that client",
       kOperator,
       withMediaAgent1({idText(7919, kMediaAgent, "ma2"), op(2)}),
       {"2 0 " + kNoRightOnMa2},
       {},
       {refusalAlert(kOperator, kNoRightOnMa2)}},
      {"a name another client holds as its host name, in another case and with its own letters",
       kOperator,
       withMediaAgent1({idText(7918, kMediaAgent, "MA2.Example.Test"), op(2)}),
       {"2 0 " + kNoRightOnMa2},
       {},
       {refusalAlert(kOperator, kNoRightOnMa2)}},
      {"first group: the remote update is not sent to another client's name",
       kOperator,
       withMediaAgent1({idText(7916, kMediaAgent, "Ma2"), op(1)}),
       {"1 0 " + kNoRightOnMa2},
       {},
       {refusalAlert(kOperator, kNoRightOnMa2)},
       [](TestDb&) { answer(Family::RemoteService, "RemoteClientUpdate", 0); }},
      {"a host name two other clients answer to asks both",
       kClientAdmin,
       withMediaAgent1({idText(7919, kMediaAgent, "twin"), op(2)}),
       {"2 0 " + noClientRight(kClientAdmin, kOtherMediaAgent)},
       {},
       {refusalAlert(kClientAdmin, noClientRight(kClientAdmin, kOtherMediaAgent))},
       [](TestDb& db) {
         db.exec("UPDATE APP_Client SET name = 'TWIN' WHERE id = 5");
         db.exec("UPDATE APP_Client SET net_hostname = 'twin' WHERE id = 6");
       }},
      {"with the right on the client holding it, the host name is served",
       kClientAdmin,
       withMediaAgent1({idText(7919, kMediaAgent, "CLIENT5"), op(2)}),
       {"2 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(clientColumn(db, "net_hostname", kMediaAgent), "CLIENT5"); }},
      {"with the right on the client holding it, the first group tells the client at its new host name",
       kClientAdmin,
       withMediaAgent1({idText(7916, kMediaAgent, "c5.example.test"), op(1)}),
       {"1 1"},
       {},
       {},
       [](TestDb&) { answer(Family::RemoteService, "RemoteClientUpdate", 0); },
       [](TestDb& db) {
         EXPECT_EQ(clientColumn(db, "net_hostname", kMediaAgent), "c5.example.test");
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"RemoteService RemoteClientUpdate c5.example.test"});
       }},
      {"the client's own names in another case need no other right",
       kOperator,
       withMediaAgent1({idText(7918, kMediaAgent, "MA1"), idText(7919, kMediaAgent, "MA1.EXAMPLE.TEST"), op(2)}),
       {"2 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(clientColumn(db, "name", kMediaAgent), "MA1");
         EXPECT_EQ(clientColumn(db, "net_hostname", kMediaAgent), "MA1.EXAMPLE.TEST");
       }},

      // Rename elements without a name, and names with control characters.
      {"a rename element without a name keeps the stored name",
       kOperator,
       withMediaAgent1({idText(7918, kMediaAgent, ""), idText(7919, kMediaAgent, ""), op(2)}),
       {"2 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(clientColumn(db, "name", kMediaAgent), "ma1");
         EXPECT_EQ(clientColumn(db, "net_hostname", kMediaAgent), "ma1.example.test");
         EXPECT_EQ(text(db, "SELECT srcInterface FROM archPipeline WHERE pipelineId = 1"), "ma1.example.test");
         EXPECT_EQ(text(db, "SELECT attrVal FROM APP_ClientProp WHERE attrName = 'proxy host name'"),
                   "ma1.example.test");
       }},
      {"first group: an element without a name renames nothing and tells the client nothing new",
       kOperator,
       withMediaAgent1({idText(7915, kMediaAgent, ""), op(1)}),
       {"1 1"},
       {},
       {},
       [](TestDb&) { answer(Family::RemoteService, "RemoteClientUpdate", 0); },
       [](TestDb& db) {
         EXPECT_EQ(clientColumn(db, "name", kMediaAgent), "ma1");
         EXPECT_EQ(mm::test::callTextsWithArguments(db),
                   std::vector<std::string>{R"(RemoteService RemoteClientUpdate ma1.example.test: ["clientId=1"])"});
       }},
      {"a name with a tab is refused",
       kOperator,
       withMediaAgent1({idText(7918, kMediaAgent, "ma\t1"), op(2)}),
       {"2 0 A name the request gives holds a control character (code 9 at byte 2): it was not stored."}},
      {"a host name with a C1 control character is refused before the client is told",
       kOperator,
       withMediaAgent1({idText(7916, kMediaAgent, "ma1\xc2\x85x"), op(1)}),
       {"1 0 A name the request gives holds a control character (code 133 at byte 3): it was not stored."},
       {},
       {},
       [](TestDb&) { answer(Family::RemoteService, "RemoteClientUpdate", 0); }},
      {"a name with DEL is refused",
       kOperator,
       withMediaAgent1({idText(7920, kMediaAgent, "cs\x7f"), op(2)}),
       {"2 0 A name the request gives holds a control character (code 127 at byte 2): it was not stored."}},

      // The catalog migration's jobs.
      {"a stored collision: the migration stops no job of a client the user may not manage",
       kOperator,
       withMediaAgent1({{8034, std::string("/new") + '\0'}, kSet}),
       {"15 8 A job running on the MediaAgent could not be suspended: " +
        noMediaAgentRight(kOperator, kOtherMediaAgent)},
       {},
       {},
       collisionStored,
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/idx");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
       }},
      {"a stored collision: a user who manages both media agents migrates, both jobs stopped",
       kDomainOperator,
       withMediaAgent1({{8034, std::string("/new") + '\0'}, kSet}),
       {"15 1"},
       {"5400007a 11/1 550004e3[ma1,/idx,/new]"},
       {},
       collisionStored,
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41",
                                                                      "RemoteService stopAndSetNonResumeableFlag 42"}));
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 1);
       }},

      // The update cache agent.
      {"the update cache agent of another media agent needs the right on it",
       kOperator,
       withMediaAgent1({idText(8059, kOtherMediaAgent, "ma2")}),
       {"plain 0 " + noMediaAgentRight(kOperator, kOtherMediaAgent)},
       {},
       {}},
      {"an update cache agent that names no client is refused",
       kDomainOperator,
       withMediaAgent1({idText(8059, 2147483647, "ma2")}),
       {"plain 0 MediaAgent [2147483647] does not exist."},
       {},
       {}},
      {"the update cache agent of a media agent the user manages is stored",
       kDomainOperator,
       withMediaAgent1({idText(8059, kOtherMediaAgent, "ma2")}),
       {"0 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = 'UpdateCacheAgentId'"),
                   "6");
         EXPECT_EQ(number(db, "SELECT Status FROM UpdateAgentCacheStatus WHERE AgentId = 6"), 3);
       }},
  };
}

class MediaAgentControlNames : public testing::TestWithParam<Case> {};

TEST_P(MediaAgentControlNames, AskedOfEveryClientANameReaches) { runRequestCase(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Requests, MediaAgentControlNames, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
