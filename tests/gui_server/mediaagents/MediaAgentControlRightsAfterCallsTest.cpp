// The rights of the media agent control request after its outside calls:
// each directory tool run (and the location rewrite after a profile set)
// commits what the request wrote before it and lets other writers in, so
// the frame asks the right on the media agent and on the client of element
// 2055 again when the request takes the write turn back.  Here another
// writer takes the operator's rights away while the CALL-th outside call
// runs (support/WriterAtCall.h): the request is stopped there and answers
// so, keeps what the calls before committed, and makes no later change or
// call that acts (a job it stopped is woken again).  Taking another user's
// right away at the same call changes nothing of the request.  A request
// that fails at a later call with no other writer keeps what the calls
// before committed, and sends the alert a served run sends for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaAgentControlFixture.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"

namespace {

using mm::effects::Family;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::mediaagentcontrol;

const std::string kRevokeOperator = "DELETE FROM SecEntityRights WHERE PrincipalId = 1";
const std::string kRevokeClientAdmin = "DELETE FROM SecEntityRights WHERE PrincipalId = 3";

// ma1 as a media agent of the older index configuration, online, whose
// directory tool finds no index cache at the target and takes every other
// run.
void olderWithTool(TestDb& db) {
  db.exec("UPDATE APP_Client SET releaseId = 15 WHERE id = 1");
  answer(Family::MoveDir, "getcacheid", 0x23000236);
  for (const char* step : {"cancopy", "updateicl", "safecopy", "validatepath", "overwriteicl"})
    answer(Family::MoveDir, step, 0);
}
void onlineWithTool(TestDb& db) {
  db.exec("UPDATE MMHost SET MMHostSoftState = 1 WHERE ClientId = 1");
  answer(Family::MoveDir, "overwriteicl", 0);
}

// Job 41 running on ma1, which the job service stops and wakes.
void suspendableJob(TestDb& db) {
  db.insert("JMJobInfo", {{"jobId", 41}, {"domionId", 2}, {"opType", 3}, {"state", 1},
                          {"shortMediaAgent", std::string("ma1")}});
  mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
  mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
}

std::string path(TestDb& db) { return text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"); }

struct Case {
  const char* name;
  std::vector<Element> elements;
  std::function<void(TestDb&)> prepare;
  int call;                   // the outside call at which the other writer commits (0: none)
  std::string revoke;         // what it commits
  std::vector<std::string> replies;
  std::vector<std::string> calls;   // the outside calls made, in order
  std::vector<std::string> audits;
  std::function<void(TestDb&)> check;  // the rows left
  std::vector<std::string> alerts = {};
  bool failed = false;        // answered as failed without a right taken away
};

MM_PRINTS_CASE_NAME(Case)

const std::string kRefused = noMediaAgentRight(kOperator, kMediaAgent);
const std::string kStopped =
    "The request was stopped: " + kRefused + " What it did before this point stays; nothing after it was done.";
// The same once its failure handling took something back (the job it
// stopped woken again).
const std::string kStoppedTookBack = "The request was stopped: " + kRefused +
                                     " What it did before this point stays, except what its failure handling took "
                                     "back; nothing after it was done.";
// The same where the frame put back what the stopped request had kept.
const std::string kStoppedPutBack = "The request was stopped: " + kRefused +
                                    " What it did before this point stays, except what was put back (the index cache "
                                    "path of MediaAgent [ma1] back at [/idx]); nothing after it was done.";
const std::vector<std::string> kPathChangeCalls = {"MoveDir getcacheid ma1", "MoveDir cancopy ma1",
                                                   "MoveDir updateicl ma1", "MoveDir safecopy ma1"};
Element path8034(const std::string& p) { return {8034, p + '\0'}; }
const std::vector<Element> kPathChange = withMediaAgent1({path8034("/new"), op(15)});
const std::vector<Element> kNewProfile = withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)});

std::vector<Case> cases() {
  auto pathIs = [](const char* expected) { return [expected](TestDb& db) { EXPECT_EQ(path(db), expected); }; };
  return {
      {"path change, rights taken at the target check: nothing changed, no later call",
       kPathChange, olderWithTool, 1, kRevokeOperator,
       {"15 8 " + kStopped}, {kPathChangeCalls[0]}, {}, pathIs("/idx")},
      {"path change, rights taken at the copy check: the change not recorded nor made",
       kPathChange, olderWithTool, 2, kRevokeOperator,
       {"15 0 " + kStopped}, {kPathChangeCalls[0], kPathChangeCalls[1]}, {}, pathIs("/idx")},
      {"path change, rights taken at the index list update: the path it committed stays, no copy",
       kPathChange, olderWithTool, 3, kRevokeOperator,
       {"15 8 " + kStopped}, {kPathChangeCalls[0], kPathChangeCalls[1], kPathChangeCalls[2]}, {}, pathIs("/new")},
      {"path change, another user's rights taken: served",
       kPathChange, olderWithTool, 1, kRevokeClientAdmin,
       {"15 6 The index cache directory was copied from [/idx] to [/new] on MediaAgent [ma1]."}, kPathChangeCalls, {},
       pathIs("/new")},
      {"new profile, rights taken at the location rewrite: the profile set stays, the pair not renamed",
       kNewProfile, onlineWithTool, 1, kRevokeOperator,
       {"156 0 " + kStopped +
        " The index cache profile set before this failure stays, with its record: MediaAgent [ma1] uses index cache "
        "[2]."},
       {"MoveDir overwriteicl ma1"},
       {},
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 2);
         EXPECT_EQ(db.count("IdxCache", "IdxCacheId = 1"), 0);
         EXPECT_EQ(text(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 2"), "");
         EXPECT_EQ(text(db, "SELECT Description FROM IdxPool WHERE IdxPoolId = 2"), "");
         EXPECT_EQ(number(db, "SELECT isShared FROM IdxPool WHERE IdxPoolId = 2"), 1);
       }},
      // ma1 uses the new index configuration: its path change is a catalog
      // migration, whose first job suspension commits the new access path
      // with the record that tells it; the stop has the frame put it back,
      // with the put-back's record.
      {"migration, rights taken at the job suspension: the job woken again, no cache switch-off nor task, the path put "
       "back",
       kPathChange, suspendableJob, 1, kRevokeOperator,
       {"15 8 " + kStoppedPutBack},
       {"RemoteService stopAndSetNonResumeableFlag 41", "RemoteService ResetNonresumableFlagAndWakeup 41"},
       // No record that the directory moved: no task moves it.
       {"5400023a 11/1 55000747[the index cache path of MediaAgent [ma1],back at [/idx]]"},
       [](TestDb& db) {
         EXPECT_EQ(path(db), "/idx");
         EXPECT_EQ(text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = 'IdxCacheEnabled'"), "1");
         EXPECT_EQ(text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = 'IdxCachePath'"), "/idx");
         EXPECT_EQ(db.count("Tasks", "1"), 0);
       }},
      // The index list update commits the new path with the cleanup
      // percent; the copy after it is not made.
      {"path change and cleanup, no other writer, the copy not made: what stayed comes with its alert",
       withMediaAgent1({path8034("/new"), i32(8360, 30), op(15)}),
       [](TestDb& db) {
         db.exec("UPDATE APP_Client SET releaseId = 15 WHERE id = 1");
         answer(Family::MoveDir, "getcacheid", 0x23000180);
         for (const char* step : {"cancopy", "updateicl"}) answer(Family::MoveDir, step, 0);
       },
       0, "",
       {"15 8 The directory tool could not be run on the MediaAgent."}, kPathChangeCalls, {},
       [](TestDb& db) {
         EXPECT_EQ(path(db), "/new");
         EXPECT_EQ(number(db, "SELECT AgeingDiskSpacePercent FROM IdxCache WHERE IdxCacheId = 1"), 30);
       },
       {"2000/7/1: The index cache cleanup percent was changed from 20 to 30 percent."}, true},
      {"staging path, rights taken at its check: the switch it committed stays, the refusal says so",
       withMediaAgent1({{9495, words({1}) + "/stage" + '\0'}, op(15)}), olderWithTool, 1, kRevokeOperator,
       {"15 0 " + kStopped +
        " Stored: the MediaAgent's index cache at [/idx] uses a staging cache directory, whose stored path is []."},
       {"MoveDir validatepath ma1"}, {},
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT Flags FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
         EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "");
       }},
  };
}

class MediaAgentControlRightsAfterCalls : public testing::TestWithParam<Case> {};

TEST_P(MediaAgentControlRightsAfterCalls, AreAskedAgainBeforeTheNextChangeOrCall) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  c.prepare(db);
  EvMediaMgr mgr;
  mm::log::Capture capture;
  mm::test::HostCallRun run;
  {
    mm::test::WriterAtCall writer(c.call, c.call == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.revoke});
    run = mm::test::callHost(mgr, kHandler, kOperator, mm::test::request(c.elements));
    EXPECT_EQ(writer.committed(), c.call != 0);
  }
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(mm::test::repliesOf(run), c.replies);
  EXPECT_EQ(mm::test::madeCallTexts(db), c.calls);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  const bool refused = c.revoke == kRevokeOperator;
  EXPECT_EQ(run.exitsFailed(), refused || c.failed);
  // A right taken away meanwhile is no access refused: no refusal alert.
  EXPECT_EQ(mm::test::alertTexts(db), c.alerts);
  c.check(db);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, MediaAgentControlRightsAfterCalls, testing::ValuesIn(cases()),
                         mm::test::CaseName());

}  // namespace
