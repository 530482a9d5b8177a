// The index cache move of the media agent settings request while another
// writer commits at its job calls.  Stopping a running job is an outside
// call: the request gives up its write turn there, and another writer may
// take the operator's right away or move the index cache location the move
// was decided on.  The request then stops at that point as a refusal: the
// job it stopped is woken again (its reply says its failure handling took
// that back), the cache is not switched off, no catalog migration job is
// made and no record tells of a move; a location another
// writer stored is left as that writer stored it.  Without the other
// writer (or with one that changes nothing the move rests on) the move is
// served as before, its record naming the location read in the turn that
// marks the cache.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MediaAgentSettingsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/Database.h"
#include "platform/effects/Effects.h"
#include "platform/effects/Family.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/WriteLockHolder.h"
#include "support/WriterAtCall.h"

namespace {

using mm::effects::Family;
using mm::request::locText;
using mm::test::MediaAgentSettingsTest;
using mm::test::TestDb;

constexpr unsigned long long kCode = 0x1e2fe3c8;

// The stop's text of a request whose failure handling woke the job it had
// stopped: it took that back.
std::string stopped(const std::string& why) {
  return locText(0x230007a1, 0, why);
}

struct Case {
  const char* name;
  std::vector<std::string> writer;  // committed at the stop of job 41 (none: no other writer)
  long long code;                   // the answer's error code
  std::string text;                 // its text
  std::vector<std::string> calls;   // the outside calls made, in order
  std::vector<std::string> audit;
  bool moved;                       // the cache marked off and the migration job made
  std::string location;             // the stored index cache location afterwards
};
MM_PRINTS_CASE_NAME(Case)

const std::vector<std::string> kStopOnly = {"RemoteService stopAndSetNonResumeableFlag 41"};
const std::vector<std::string> kStopAndWake = {"RemoteService stopAndSetNonResumeableFlag 41",
                                               "RemoteService ResetNonresumableFlagAndWakeup 41"};

std::vector<Case> cases() {
  return {
      {"no other writer: served, the record names the stored location", {}, 0, "", kStopOnly,
       {"5400007a 11/1 550000c3[ma1] 550004e3[ma1,/idx1,/idx2]"}, true, "/idx1"},
      {"the operator's rights taken at the job stop: stopped there, the job woken, nothing marked",
       {"DELETE FROM SecEntityRights WHERE PrincipalId = 2"}, -1,
       stopped("User [2] does not have the right to manage MediaAgent [1]."), kStopAndWake, {}, false, "/idx1"},
      {"the location moved by another writer at the job stop: stopped there, its location kept",
       {"UPDATE ClientProperty SET Value = '/idx-other' WHERE ClientId = 1 AND Name = 'IdxCachePath'"}, -1,
       stopped(locText(0x230007c1, 0, std::string("ma1"), std::string("/idx1"), std::string("/idx-other"))),
       kStopAndWake, {}, false, "/idx-other"},
      {"the index configuration GUID changed at the job stop: stopped there",
       {"UPDATE ClientProperty SET Value = 'cfg-2' WHERE ClientId = 1 AND Name = 'IdxConfigurationGuid'"}, -1,
       stopped(locText(0x230007c2, 0, std::string("ma1"))), kStopAndWake, {}, false, "/idx1"},
      {"another writer's change the move does not rest on: served",
       {"UPDATE APP_Client SET clientDescription = 'other' WHERE id = 1"}, 0, "", kStopOnly,
       {"5400007a 11/1 550000c3[ma1] 550004e3[ma1,/idx1,/idx2]"}, true, "/idx1"},
  };
}

class MediaAgentSettingsSecondWriter : public MediaAgentSettingsTest, public testing::WithParamInterface<Case> {};

TEST_P(MediaAgentSettingsSecondWriter, MovesOnlyWhatItDecidedOnInTheTurnThatMarks) {
  const Case& c = GetParam();
  db.exec("UPDATE ClientProperty SET Value = '/idx1' WHERE ClientId = 1 AND Name = 'IdxCachePath'");
  runningJob(db, 41);
  mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
  mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
  const auto request = settingsRequest([](App::MediaAgentProperties& p) { p.setObject(10, path("/idx2")); });
  std::string answer;
  {
    mm::test::WriterAtCall writer(c.writer.empty() ? 0 : 1, c.writer);
    answer = dispatch(kCode, request, kOperator);
    EXPECT_EQ(writer.committed(), !c.writer.empty());
  }
  const auto reply = read<App::SetMediaAgentPropertiesResp>(answer);
  const VLMessageBase* status = reply.findObject(2);
  ASSERT_NE(status, nullptr) << answer;
  EXPECT_EQ(status->getInt(1), c.code) << answer;
  EXPECT_EQ(status->getText(2), c.text);
  EXPECT_EQ(mm::test::callTexts(db), c.calls);
  EXPECT_EQ(mm::test::auditTexts(db), c.audit);
  // A right taken away meanwhile, or a value moved on, is no access refused.
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(property("IdxCacheEnabled"), c.moved ? "0" : "<none>");
  EXPECT_EQ(property("IdxDisabledReason"), c.moved ? "1" : "<none>");
  EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), c.moved ? 1 : 0);
  EXPECT_EQ(property("IdxCachePath"), c.location);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, MediaAgentSettingsSecondWriter, testing::ValuesIn(cases()), mm::test::CaseName());

// Another process holds the database's write lock past the busy time-out
// from the stop of job 41 on: the turn in which the operator's rights are
// asked again before the stop of job 42 cannot begin.  The request stops
// there, saying the database was busy: job 42 is not stopped, job 41 is
// woken again (what the request undoes always goes), nothing is marked and
// no record tells of a move.  Without the lock both jobs are stopped and the
// move is served.
TEST_F(MediaAgentSettingsTest, ABusyDatabaseAtTheGrantsTurnLeavesNoJobStopped) {
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "200"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  db.exec("UPDATE ClientProperty SET Value = '/idx1' WHERE ClientId = 1 AND Name = 'IdxCachePath'");
  runningJob(db, 41);
  runningJob(db, 42);
  mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
  mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
  const auto request = settingsRequest([](App::MediaAgentProperties& p) { p.setObject(10, path("/idx2")); });
  std::optional<mm::test::WriteLockHolder> lock;
  mm::effects::watchCallsForTest([&](const mm::effects::Origin& origin) {
    if (origin.operation == "stopAndSetNonResumeableFlag" && origin.target == "41") lock.emplace(db.path());
  });
  const std::string answer = dispatch(kCode, request, kOperator);
  mm::effects::watchCallsForTest(nullptr);
  lock.reset();
  const auto reply = read<App::SetMediaAgentPropertiesResp>(answer);
  const VLMessageBase* status = reply.findObject(2);
  ASSERT_NE(status, nullptr) << answer;
  EXPECT_EQ(status->getInt(1), -1) << answer;
  EXPECT_EQ(status->getText(2), locText(0x230007a1, 0, locText(0x230007a5, 0)));
  EXPECT_EQ(mm::test::callResults(db),
            (std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41: answered",
                                      "RemoteService ResetNonresumableFlagAndWakeup 41: answered"}));
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(property("IdxCacheEnabled"), "<none>");
  EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
  EXPECT_EQ(property("IdxCachePath"), "/idx1");
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

}  // namespace
