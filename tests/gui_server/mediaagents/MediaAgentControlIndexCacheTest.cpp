// The index cache steps of the media agent control request, one table of
// requests over the database of MediaAgentControlFixture.h: the online
// state, the network retry settings, the profile step of operations 156
// and 162, index cache selection and path change with the directory tool
// (an older media agent: release 15) or catalog migration (ma1, release
// 16), retention, cleanup and thresholds.  Each case is checked for its
// replies, audit records, alerts, outside calls and the rows it left.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "MediaAgentControlFixture.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/TestSession.h"
#include "support/WriteLockAtCall.h"
#include "support/WriterAtCall.h"

namespace {

using mm::effects::Family;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::mediaagentcontrol;

std::string property(TestDb& db, const std::string& name) {
  return text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = '" + name + "'");
}
std::vector<std::string> events(TestDb& db) {
  std::vector<std::string> texts;
  for (const auto& row : db.rows("SELECT message FROM Events ORDER BY rowid", {}, mm::db::DbFile::Platform))
    texts.push_back(mm::db::asText(row[0]));
  return texts;
}

void registry(TestDb& db, const char* section, const char* name, const char* value) {
  db.insert("Registry", {{"Section", std::string(section)}, {"Name", std::string(name)}, {"Value", std::string(value)}});
}
// ma1 as a media agent of release 15 (older index configuration).
void older(TestDb& db) { db.exec("UPDATE APP_Client SET releaseId = 15 WHERE id = 1"); }
void online(TestDb& db) { db.exec("UPDATE MMHost SET MMHostSoftState = 1 WHERE ClientId = 1"); }
// A running job JOBID on ma1.
void job(TestDb& db, int jobId) {
  db.insert("JMJobInfo", {{"jobId", jobId}, {"domionId", 2}, {"opType", 3}, {"state", 1},
                          {"shortMediaAgent", std::string("ma1")}});
}
// Profile cache 2 "profile" in the shared pool 2, used by ma2's access path 2.
void profile(TestDb& db) {
  db.insert("IdxPool", {{"IdxPoolId", 2}, {"Description", std::string("profile pool")}, {"isShared", 1}});
  db.insert("IdxCache", {{"IdxCacheId", 2}, {"IdxPoolId", 2}, {"IdxCacheType", 1}, {"Description", std::string("profile")}});
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 2}, {"IdxCacheId", 2}, {"ClientId", kOtherMediaAgent},
                              {"Path", std::string("/idx2")}});
}
Element path(const std::string& p) { return {8034, p + '\0'}; }

struct Case {
  const char* name;
  std::vector<Element> elements;
  std::vector<std::string> replies;
  std::vector<std::string> audits = {};
  std::vector<std::string> alerts = {};
  std::function<void(TestDb&)> prepare = nullptr;
  std::function<void(TestDb&)> check = nullptr;  // none: no row of the main file changed, no call
  int user = kOperator;
};

MM_PRINTS_CASE_NAME(Case)

const Element kSet = op(15);
// A migration not submitted: the access path put back at its directory.
const std::string kPathPutBack = "Put back: the index cache path of MediaAgent [ma1] back at [/idx].";
const std::string kPathPutBackRecord = "5400023a 11/1 55000747[the index cache path of MediaAgent [ma1],back at [/idx]]";

std::vector<Case> cases() {
  return {
      // Online state.
      {"online element 2 puts the media agent online, tells the consoles, sets the alert text",
       withMediaAgent1({i32(7460, 2), kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 550001a7[]"},
       {"2000/7/1: The MediaAgent was put online."},
       [](TestDb& db) { registry(db, "MediaManager", "nAutoRefreshConsole", "1"); },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT MMHostEnabled FROM MMHost WHERE ClientId = 1"), 1);
         EXPECT_EQ(mm::test::callTexts(db),
                   std::vector<std::string>{"RemoteService sendAutoRefreshUpdateGUM consoles"});
       }},
      {"the consoles refusing the online notice: served, the alert text set",
       withMediaAgent1({i32(7460, 2), kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 550001a7[]"},
       {"2000/7/1: The MediaAgent was put online."},
       [](TestDb& db) {
         registry(db, "MediaManager", "nAutoRefreshConsole", "1");
         mm::test::answer(Family::RemoteService, "sendAutoRefreshUpdateGUM", "", 1);
       },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT MMHostEnabled FROM MMHost WHERE ClientId = 1"), 1);
         EXPECT_EQ(mm::test::callResults(db),
                   std::vector<std::string>{"RemoteService sendAutoRefreshUpdateGUM consoles: answered"});
       }},
      {"a media agent that cannot be put offline: status 0, nothing kept or audited",
       {i32(4106, 2), i32(4107, kOtherMediaAgent), idText(2055, kOtherMediaAgent, "ma2"), i32(7460, 0), kSet},
       {"15 0 Failed to put the MediaAgent offline."},
       {},
       {},
       [](TestDb& db) { db.exec("DELETE FROM MMHost WHERE ClientId = 6"); },
       nullptr,
       kDomainOperator},

      // Network retry settings.
      {"network retry 0, 0, 0 changes and tells nothing", withMediaAgent1({{15915, words({0, 0, 0})}, kSet}), {"15 1"}},
      {"unchanged network retry values: no audit parameter, the client is told",
       withMediaAgent1({{15915, words({1, 5, 3})}, kSet}),
       {"15 1"},
       {},
       {},
       [](TestDb& db) {
         for (const auto& [name, value] : {std::pair{"NetworkErrorRetryFlag", "1"}, std::pair{"NetworkErrorRetryFreq", "5"},
                                           std::pair{"NetworkErrorRetryCount", "3"}})
           db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string(name)}, {"Value", std::string(value)}});
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTextsWithArguments(db),
                   std::vector<std::string>{
                       R"(RemoteService notifyTidorcSetNetworkRetryInterval ma1: ["retry=1","frequency=5","count=3"])"});
       }},
      {"changed network retry values are audited each, in order",
       withMediaAgent1({{15915, words({1, 10, 3})}, kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 550004fe[] 55000500[5,10]"},
       {},
       [](TestDb& db) {
         for (const auto& [name, value] : {std::pair{"NetworkErrorRetryFlag", "0"}, std::pair{"NetworkErrorRetryFreq", "5"},
                                           std::pair{"NetworkErrorRetryCount", "3"}})
           db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string(name)}, {"Value", std::string(value)}});
       },
       [](TestDb& db) {
         EXPECT_EQ(property(db, "NetworkErrorRetryFreq"), "10");
         EXPECT_EQ(property(db, "NetworkErrorRetryFlag"), "1");
         EXPECT_EQ(mm::test::callTexts(db),
                   std::vector<std::string>{"RemoteService notifyTidorcSetNetworkRetryInterval ma1"});
       }},
      {"a client that refuses the retry notice: served, the values kept and audited",
       withMediaAgent1({{15915, words({1, 10, 3})}, kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 550004fe[] 55000500[5,10]"},
       {},
       [](TestDb& db) {
         for (const auto& [name, value] : {std::pair{"NetworkErrorRetryFlag", "0"}, std::pair{"NetworkErrorRetryFreq", "5"},
                                           std::pair{"NetworkErrorRetryCount", "3"}})
           db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string(name)}, {"Value", std::string(value)}});
         mm::test::answer(Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", "", 1);
       },
       [](TestDb& db) {
         EXPECT_EQ(property(db, "NetworkErrorRetryFreq"), "10");
         EXPECT_EQ(mm::test::callResults(db),
                   std::vector<std::string>{"RemoteService notifyTidorcSetNetworkRetryInterval ma1: answered"});
       }},
      {"network retry without the media agent client element is ignored",
       {i32(4106, 2), i32(4107, kMediaAgent), {15915, words({1, 5, 3})}, kSet},
       {"15 1"}},

      // The profile step of operations 156 and 162.
      {"156 while jobs run and no force switch: the literal refusal, nothing changed",
       withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)}),
       {"156 0 Unable to change Catalog Profile for MA. Jobs are running.Try again after suspending jobs."},
       {},
       {},
       [](TestDb& db) {
         online(db);
         job(db, 40);
       }},
      {"156 while jobs run with the force switch: logged and applied",
       withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)}),
       {"156 1"},
       {},
       {},
       [](TestDb& db) {
         online(db);
         job(db, 40);
         registry(db, "Centore", "bForceOverwriteCatalogProps", "1");
         mm::test::answer(Family::MoveDir, "overwriteicl", "", 0);
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("IdxCache", "IdxCacheId = 1"), 0);
         EXPECT_EQ(number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 2);
       }},
      {"156 of an offline media agent is refused",
       withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)}),
       {"156 0 Cannot change Catalog profile, MediaAgent is offline"}},
      // The new profile is shared when made; the later index cache step reads
      // 8447 = 0 as "unshare" and names the pair after its ids.
      {"156 with 8447 = 0 and cache -1: a new pool and cache, the client re-pointed, its dedicated pair removed",
       withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)}),
       {"156 1"},
       {},
       {},
       [](TestDb& db) {
         online(db);
         mm::test::answer(Family::MoveDir, "overwriteicl", "", 0);
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("IdxCache", "IdxCacheId = 1"), 0);
         EXPECT_EQ(db.count("IdxPool", "IdxPoolId = 1"), 0);
         EXPECT_EQ(number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 2);
         EXPECT_EQ(number(db, "SELECT IdxPoolId FROM IdxCache WHERE IdxCacheId = 2"), 2);
         EXPECT_EQ(text(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 2"), "KV_INDEX_CACHE_2_2");
         EXPECT_EQ(text(db, "SELECT Description FROM IdxPool WHERE IdxPoolId = 2"), "KV_INDEX_POOL_2");
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"MoveDir overwriteicl ma1"});
       }},
      // The tool's call commits the profile set before it and only informs:
      // a tool that does not run is logged and the operation goes on, the
      // new pair named as when the tool took the call.
      {"156 whose directory tool does not run: served, the new pair named",
       withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)}),
       {"156 1"},
       {},
       {},
       online,
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 2);
         EXPECT_EQ(db.count("IdxCache", "IdxCacheId = 1"), 0);
         EXPECT_EQ(text(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 2"), "KV_INDEX_CACHE_2_2");
         EXPECT_EQ(text(db, "SELECT Description FROM IdxPool WHERE IdxPoolId = 2"), "KV_INDEX_POOL_2");
         EXPECT_EQ(mm::test::callResults(db), std::vector<std::string>{"MoveDir overwriteicl ma1: not reachable"});
       }},
      {"156 naming a client the user may not manage is refused before anything changes",
       {i32(4106, 2), i32(4107, kMediaAgent), idText(2055, kOtherMediaAgent, "ma2"), i32(8447, 0),
        idText(9097, -1, ""), op(156)},
       {"156 0 " + noMediaAgentRight(kOperator, kOtherMediaAgent)},
       {},
       {refusalAlert(kOperator, noMediaAgentRight(kOperator, kOtherMediaAgent))},
       online},
      {"162 whose share holds another index cache is refused with its text",
       withMediaAgent1({i32(8447, 1), idText(9097, 2, "profile"), path("\\\\host/share"), op(162)}),
       {"162 0 The index cache found at the network share is not the index cache of the profile."},
       {},
       {},
       [](TestDb& db) {
         older(db);
         online(db);
         profile(db);
         answer(Family::MoveDir, "getcacheid", 7);
       },
       [](TestDb& db) {
         // The dedicated cache's retention was copied onto the access path first.
         EXPECT_EQ(number(db, "SELECT AgeingNoOfDays FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 15);
         EXPECT_EQ(number(db, "SELECT DiskFreeThresholdMB FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1024);
         EXPECT_EQ(mm::test::callTextsWithArguments(db),
                   std::vector<std::string>{R"(MoveDir getcacheid ma1: ["os=4","MoveDir","-op","getcacheid","-dst",)"
                                            R"("\\\\host/share","-icpid","2","-icid","2"])"});
       }},
      {"162 on a media agent of the new configuration runs no tool and moves it by catalog migration",
       withMediaAgent1({i32(8447, 1), idText(9097, 2, "profile"), path("\\\\host/share"), op(162)}),
       {"162 1"},
       {"5400007a 11/1 550004e3[ma1,/idx,\\\\host/share]"},
       {},
       [](TestDb& db) {
         online(db);
         profile(db);
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
         EXPECT_EQ(events(db).front(), "Index cache server profile [profile] was set for MediaAgent [ma1].");
         // The access path now leads to the profile's cache, at the share.
         EXPECT_EQ(db.count("IdxAccessPath", "ClientId = 1 AND IdxCacheId = 2 AND Path = '\\\\host/share'"), 1);
         EXPECT_EQ(property(db, "IdxCachePath"), "\\\\host/share");
         EXPECT_EQ(property(db, "IdxCacheEnabled"), "0");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 1);
       }},
      // The profile name reaches the event's recorded arguments as it came:
      // bytes that are no UTF-8 are replaced there, never thrown on.
      {"162 with a profile name that is no valid UTF-8 runs and is answered",
       withMediaAgent1({i32(8447, 1), idText(9097, 2, "pr\xff\xff\xff"), path("\\\\host/share"), op(162)}),
       {"162 1"},
       {"5400007a 11/1 550004e3[ma1,/idx,\\\\host/share]"},
       {},
       [](TestDb& db) {
         online(db);
         profile(db);
       },
       [](TestDb& db) {
         EXPECT_EQ(events(db).front(), "Index cache server profile [pr\xff\xff\xff] was set for MediaAgent [ma1].");
         EXPECT_EQ(text(db, "SELECT arguments FROM Events ORDER BY rowid LIMIT 1", mm::db::DbFile::Platform),
                   "[{\"kind\":11,\"value\":\"pr\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"},"
                   "{\"kind\":11,\"value\":\"ma1\"}]");
         EXPECT_EQ(db.count("IdxAccessPath", "ClientId = 1 AND IdxCacheId = 2"), 1);
       }},

      // Index cache selection and path change.
      {"index cache id 0 with 8447 = 1: false, no reply, no audit",
       withMediaAgent1({i32(8447, 1), idText(9097, 0, "x"), kSet}),
       {}},
      {"a request naming the current cache with a new name only renames it",
       withMediaAgent1({idText(9097, 1, "renamed"), kSet}),
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT Description FROM IdxCache WHERE IdxCacheId = 1"), "renamed");
         EXPECT_EQ(number(db, "SELECT isShared FROM IdxPool WHERE IdxPoolId = 1"), 0);
       }},
      {"unshare while two storage policies fail over to the media agent: both named",
       withMediaAgent1({i32(8447, 0), kSet}),
       {"15 0 The index cache cannot be unshared: these storage policies fail over to the MediaAgent: gold, silver"},
       {},
       {},
       [](TestDb& db) {
         db.exec("UPDATE IdxPool SET isShared = 1 WHERE IdxPoolId = 1");
         db.insert("IdxAccessPath", {{"IdxAccessPathId", 3}, {"IdxCacheId", 1}, {"ClientId", kOtherMediaAgent},
                                     {"Path", std::string("/idx")}});
         // Copies of two policies with data paths on ma1 and on ma2, which
         // shares its index cache.
         const std::pair<int, const char*> policies[] = {{1, "gold"}, {2, "silver"}};
         for (const auto& [id, name] : policies) {
           db.insert("archGroup", {{"id", id}, {"name", std::string(name)}});
           db.insert("archGroupCopy", {{"id", 10 + id}, {"archGroupId", id}, {"name", std::string("Primary")}});
           for (int host : {kMediaAgent, kOtherMediaAgent})
             db.insert("MMDataPath", {{"CopyId", 10 + id}, {"DrivePoolId", 1}, {"HostClientId", host},
                                      {"DataPathId", 100 * id + host}});
         }
       },
       nullptr},
      {"a network path without '/' between host and share is refused",
       withMediaAgent1({path("\\\\host\\share"), kSet}),
       {"15 0 A network path must name its host and share as \\\\host/share."}},
      {"a path change that needs a copy is first audited and asked (status 11)",
       withMediaAgent1({path("/new"), kSet}),
       {"15 11 The indices will be copied from [/idx] to [/new]. Go on?"},
       {"54000120 11/1 55000213[/new,ma1]"},
       {},
       [](TestDb& db) { registry(db, "Centore", "bAllowSkipIndexDirCopy", "1"); },
       [](TestDb& db) { EXPECT_EQ(property(db, "IdxConfigurationGuid").size(), 36u); }},
      {"the same request with 0x4 goes through without a second path audit",
       withMediaAgent1({path("/new"), i32(9101, 0x4), kSet}),
       {"15 1"},
       {"5400007a 11/1 550004e3[ma1,/idx,/new]"},
       {},
       [](TestDb& db) { registry(db, "Centore", "bAllowSkipIndexDirCopy", "1"); },
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/new");
         EXPECT_EQ(property(db, "IdxCachePath"), "/new");
       }},
      {"older media agent: an index cache found at the target without 0x1 is a question (status 10)",
       withMediaAgent1({path("/new"), kSet}),
       {"15 10 An index cache was found at the target directory. Use it?"},
       {},
       {},
       [](TestDb& db) {
         older(db);
         answer(Family::MoveDir, "getcacheid", 0x23000238);
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"MoveDir getcacheid ma1"});
       }},
      {"older media agent: a copy runs cancopy, updateicl then safecopy; final status 6",
       withMediaAgent1({path("/new"), kSet}),
       {"15 6 The index cache directory was copied from [/idx] to [/new] on MediaAgent [ma1]."},
       {},
       {},
       [](TestDb& db) {
         older(db);
         answer(Family::MoveDir, "getcacheid", 0x23000236);
         for (const char* step : {"cancopy", "updateicl", "safecopy"}) answer(Family::MoveDir, step, 0);
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db),
                   (std::vector<std::string>{"MoveDir getcacheid ma1", "MoveDir cancopy ma1", "MoveDir updateicl ma1",
                                             "MoveDir safecopy ma1"}));
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/new");
       }},

      // Retention, cleanup and thresholds.
      {"cleanup 20 to 30 on a new-configuration media agent: stored, property 30, audited as 80 to 70",
       withMediaAgent1({i32(8360, 30), kSet}),
       {"15 1"},
       {"5400007a 11/1 550004e2[ma1,80,70]"},
       {"2000/7/1: The index cache cleanup percent was changed from 20 to 30 percent."},
       nullptr,
       [](TestDb& db) {
         EXPECT_EQ(property(db, "IdxCleanupPercent"), "30");
         EXPECT_EQ(number(db, "SELECT AgeingDiskSpacePercent FROM IdxCache WHERE IdxCacheId = 1"), 30);
       }},
      {"a threshold of a cache with another catalog server goes on the access path",
       withMediaAgent1({i32(9156, 500), kSet}),
       {"15 1"},
       {"5400007a 11/1 550004df[ma1,1024,500]", "5400007a 11/1 550001a5[1,0,500]"},
       {"2000/7/1: The Index Cache Minimum free space threshold was changed from 0 MB to 500 MB. When the free space "
        "falls below this value, the index cache will be taken offline."},
       [](TestDb& db) { db.exec("UPDATE IdxCache SET CatalogServerClientId = 6 WHERE IdxCacheId = 1"); },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT DiskFreeThresholdMB FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 500);
         EXPECT_EQ(number(db, "SELECT MinFreeSpaceMB FROM IdxCache WHERE IdxCacheId = 1"), 1024);
       }},
      {"a warning threshold of a cache of its own is stored on the cache, with the warning text",
       withMediaAgent1({i32(9161, 900), kSet}),
       {"15 1"},
       {"5400007a 11/1 550001a6[1,2048,900]"},
       {"2000/7/1: The Index Cache free space warning threshold was changed from 2048 MB to 900 MB."},
       older,
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT FreeSpaceWarningMB FROM IdxCache WHERE IdxCacheId = 1"), 900);
         EXPECT_EQ(number(db, "SELECT DiskFreeWarningThreshholdMB FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 0);
       }},
      {"an older media agent stores retention days without another index element",
       withMediaAgent1({i32(8359, 30), kSet}),
       {"15 1"},
       {"5400007a 11/1 55000187[1,15,30]"},
       {"2000/7/1: Index Cache retention time changed from [15] to [30] days on Index Cache [1]."},
       older,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT AgeingDays FROM IdxPool WHERE IdxPoolId = 1"), 30); }},

      // A value of a cache another media agent's access path is on is that
      // media agent's too: a user who manages both changes it.
      {"cleanup of a cache ma2 shares, by a user who manages both: stored",
       withMediaAgent1({i32(8360, 30), kSet}),
       {"15 1"},
       {},
       {"2000/7/4: The index cache cleanup percent was changed from 20 to 30 percent."},
       [](TestDb& db) {
         older(db);
         db.insert("IdxAccessPath", {{"IdxAccessPathId", 2}, {"IdxCacheId", 1}, {"ClientId", kOtherMediaAgent},
                                     {"Path", std::string("/idx2")}});
       },
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT AgeingDiskSpacePercent FROM IdxCache WHERE IdxCacheId = 1"), 30); },
       kDomainOperator},

      // A media agent without an index configuration gets the default one,
      // recorded: the record goes with it, also when a tool run commits it
      // and the request then fails.
      {"a media agent without an index configuration: the default one made and recorded, then changed",
       withMediaAgent1({i32(8360, 30), kSet}),
       {"15 1"},
       {"5400007a 11/1 55000746[INDEXCACHE_1,2,/idx]"},
       {"2000/7/1: The index cache cleanup percent was changed from 0 to 30 percent."},
       [](TestDb& db) {
         older(db);
         db.exec("DELETE FROM IdxAccessPath WHERE IdxAccessPathId = 1");
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("IdxAccessPath", "ClientId = 1 AND IdxCacheId = 2 AND Path = '/idx'"), 1);
         EXPECT_EQ(number(db, "SELECT AgeingDiskSpacePercent FROM IdxCache WHERE IdxCacheId = 2"), 30);
         EXPECT_EQ(number(db, "SELECT IdxPoolId FROM IdxCache WHERE IdxCacheId = 2"), 2);
       }},
      {"a default configuration a tool run committed stays recorded when the request then fails, the reply "
       "saying so",
       withMediaAgent1({path("/new"), kSet}),
       {"15 8 The directory tool could not be run on the MediaAgent. The index configuration made for MediaAgent "
        "[ma1], which had none, stays, with its record: index cache [2]."},
       {"5400007a 11/1 55000746[INDEXCACHE_1,2,/idx]"},
       {},
       [](TestDb& db) {
         older(db);
         db.exec("DELETE FROM IdxAccessPath WHERE IdxAccessPathId = 1");
         answer(Family::MoveDir, "getcacheid", 0x23000236);
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("IdxAccessPath", "ClientId = 1 AND IdxCacheId = 2 AND Path = '/idx'"), 1);
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"MoveDir getcacheid ma1", "MoveDir cancopy ma1"}));
       }},

      // Catalog migration.
      // The first suspension commits the new access path: when the
      // migration then fails, the frame puts it back at the directory it
      // had, with the put-back's record, and the reply names it; no record
      // says the directory moved (that is recorded once the task that moves
      // it was made).  The job manager's refusal is answered with its own
      // text.
      {"migration: the third suspension fails, the first two are resumed, status 8, the path put back",
       withMediaAgent1({path("/new"), kSet}),
       {"15 8 A job running on the MediaAgent could not be suspended: not reachable. " + kPathPutBack},
       {kPathPutBackRecord},
       {},
       [](TestDb& db) {
         for (int id : {41, 42, 43}) job(db, id);
         for (const char* id : {"41", "42"})
           mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", id, 0);
         mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db),
                   (std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41",
                                             "RemoteService stopAndSetNonResumeableFlag 42",
                                             "RemoteService stopAndSetNonResumeableFlag 43",
                                             "RemoteService ResetNonresumableFlagAndWakeup 41",
                                             "RemoteService ResetNonresumableFlagAndWakeup 42"}));
         EXPECT_EQ(property(db, "IdxCacheEnabled"), "1");
         EXPECT_EQ(property(db, "IdxCachePath"), "/idx");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/idx");
       }},
      {"migration refused by the job manager at its only job: its text, nothing moved, the path put back",
       withMediaAgent1({path("/new"), kSet}),
       {"15 8 A job running on the MediaAgent could not be suspended: the job manager refused "
        "stopAndSetNonResumeableFlag. " + kPathPutBack},
       {kPathPutBackRecord},
       {},
       [](TestDb& db) {
         job(db, 41);
         mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 1);
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db),
                   std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41"});
         EXPECT_EQ(property(db, "IdxCachePath"), "/idx");
         EXPECT_EQ(property(db, "IdxCacheEnabled"), "1");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/idx");
       }},
      // The same refusal where the path cannot be put back (a trigger keeps
      // it): a record and the reply name the directory that stays.
      {"migration refused by the job manager, the path not put back: a record and the reply say it stays",
       withMediaAgent1({path("/new"), kSet}),
       {"15 8 A job running on the MediaAgent could not be suspended: the job manager refused "
        "stopAndSetNonResumeableFlag. Could not be put back, and stays: the index cache path of MediaAgent [ma1] "
        "stays at [/new]."},
       {"5400023b 11/1 55000748[the index cache path of MediaAgent [ma1],stays at [/new]]"},
       {},
       [](TestDb& db) {
         job(db, 41);
         mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 1);
         db.exec("CREATE TRIGGER keepNew BEFORE UPDATE OF Path ON IdxAccessPath WHEN OLD.Path = '/new' "
                 "BEGIN SELECT RAISE(ABORT, 'path kept'); END");
       },
       [](TestDb& db) { EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/new"); }},
      {"migration whose task cannot be submitted resumes the jobs, switches the cache back on, puts the path back",
       withMediaAgent1({path("/new"), kSet}),
       {"15 8 The directory tool could not be run on the MediaAgent. " + kPathPutBack},
       {kPathPutBackRecord},
       {},
       [](TestDb& db) {
         job(db, 41);
         mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
         mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
         db.exec("DROP TABLE Tasks");
       },
       [](TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db),
                   (std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41",
                                             "RemoteService ResetNonresumableFlagAndWakeup 41"}));
         EXPECT_EQ(property(db, "IdxCacheEnabled"), "1");
         EXPECT_EQ(db.count("ClientProperty", "ClientId = 1 AND Name = 'IdxDisabledReason'"), 0);
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/idx");
       }},
  };
}

class MediaAgentControlIndexCache : public testing::TestWithParam<Case> {};

TEST_P(MediaAgentControlIndexCache, RepliesAuditsAlertsCallsAndRows) {
  runRequestCase(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Requests, MediaAgentControlIndexCache, testing::ValuesIn(cases()), mm::test::CaseName());

// Another writer at a point where the request lets others in (an outside
// call: the directory tool's runs of an older media agent, the job stops of
// a catalog migration, the staging path's check, a rename's remote update).
// The database changes rest on the configuration loaded before the tool
// ran, so a configuration moved at the target check stops the request
// before them; the copy of the indices and the migration rest on the
// configuration the request stored, so a location moved at the ICL update
// stops it before the copy, saying so, and a migration stopped at its job
// stop leaves no record that the directory moved; a migration whose media
// agent was renamed at a job stop makes no task carrying the old name; the
// profile of 162 is not written once the access paths, caches or pools it
// was decided on changed at the share check.  The staging path goes only
// to an access path that is still the media agent's;
// a rename starts from the client's names as stored after its remote
// update (its record, the proxy hosts), and leaves a pair end that names a
// client group as it is.
struct WriterCase {
  const char* name;
  std::function<void(TestDb&)> prepare;
  int point;  // the outside call at which the other writer commits
  std::vector<std::string> writer;
  std::string reply;  // ending in '*': a reply beginning so
  std::vector<std::string> audits;
  std::vector<std::string> calls;
  std::function<void(TestDb&)> check;
  std::vector<Element> elements = {};  // after media agent 1's; none: the path change to /new
};
MM_PRINTS_CASE_NAME(WriterCase)

// The reply of a request stopped at STATUS's step for WHY.
std::string stoppedBecause(const std::string& why, const std::string& status = "0") {
  return "15 " + status + " The request was stopped: " + why +
         " What it did before this point stays; nothing after it was done.";
}

// The same, where its failure handling took something back after the stop
// (the job it stopped woken).
std::string stoppedTookBack(const std::string& why, const std::string& status) {
  return "15 " + status + " The request was stopped: " + why +
         " What it did before this point stays, except what its failure handling took back; nothing after it was "
         "done.";
}

// The same, where the frame put back what the request had kept (the access
// path the first job stop committed, at its directory).
std::string stoppedPutBack(const std::string& why, const std::string& status) {
  return "15 " + status + " The request was stopped: " + why +
         " What it did before this point stays, except what was put back (the index cache path of MediaAgent [ma1] "
         "back at [/idx]); nothing after it was done.";
}

// The staging path /stage switched on: the directory tool finds it valid,
// the mount service takes the notice.
const std::vector<Element> kStagingPath = {{9495, words({1}) + "/stage" + '\0'}, op(15)};
void stagingChecked(TestDb&) {
  answer(Family::MoveDir, "validatepath", 0);
  answer(Family::RemoteService, "Attach_RemoteService", 0);
  answer(Family::RemoteService, "SendXDRMessage", 0);
}
// Operation 162 of an older, online media agent to the shared profile
// cache 2 at a network share whose directory tool finds that cache there.
const std::vector<Element> kSharedProfile = {i32(8447, 1), idText(9097, 2, "profile"), path("\\\\host/share"),
                                             op(162)};
void sharedProfile(TestDb& db) {
  older(db);
  online(db);
  profile(db);
  answer(Family::MoveDir, "getcacheid", 2);
  for (const char* step : {"cancopy", "updateicl", "safecopy", "overwriteicl"}) answer(Family::MoveDir, step, 0);
}
// The client takes its new names.
void renamable(TestDb&) { answer(Family::RemoteService, "RemoteClientUpdate", 0); }

void olderCopy(TestDb& db) {
  older(db);
  answer(Family::MoveDir, "getcacheid", 0x23000236);
  for (const char* step : {"cancopy", "updateicl", "safecopy"}) answer(Family::MoveDir, step, 0);
}

// The operator also manages every export location, a right the media
// agent control request never asks.
void grantExportLocations(TestDb& db) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", kOperator},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityExportLocation},
                                {"EntityId", 0},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}
// The path change to /new, then network retry settings.
const std::vector<Element> kPathAndRetry = {path("/new"), {15915, words({1, 5, 3})}, kSet};
// The operator manages media agent 1 through his group 1 alone.
void managedThroughGroup(TestDb& db) {
  db.exec("UPDATE SecEntityRights SET PrincipalType = 2 WHERE PrincipalType = 1 AND PrincipalId = 1");
  db.insert("SecUserGroups", {{"GroupId", 1}, {"GroupName", std::string("operators")}});
  db.insert("SecGroupMembers", {{"GroupId", 1}, {"UserId", kOperator}});
}

std::vector<WriterCase> writerCases() {
  const auto path = [](const char* expected) {
    return [expected](TestDb& db) {
      EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), expected);
    };
  };
  const auto migration = [](TestDb& db) {
    job(db, 41);
    mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
    mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
  };
  return {
      {"older media agent, an export location right it does not use taken away at the target check: the copy made",
       [](TestDb& db) {
         olderCopy(db);
         grantExportLocations(db);
       },
       1, {"DELETE FROM SecEntityRights WHERE EntityCode = 2051"},
       "15 6 The index cache directory was copied from [/idx] to [/new] on MediaAgent [ma1].", {},
       {"MoveDir getcacheid ma1", "MoveDir cancopy ma1", "MoveDir updateicl ma1", "MoveDir safecopy ma1"},
       path("/new")},
      {"older media agent, the group membership that gives its right taken away at the copy: stopped before the "
       "network retry, the stop told in a status that carries it",
       [](TestDb& db) {
         olderCopy(db);
         managedThroughGroup(db);
       },
       4, {"DELETE FROM SecGroupMembers WHERE UserId = 1"},
       stoppedBecause("User [1] does not have the right to manage MediaAgent [1]."), {},
       {"MoveDir getcacheid ma1", "MoveDir cancopy ma1", "MoveDir updateicl ma1", "MoveDir safecopy ma1"},
       [](TestDb& db) {
         // The path change the tool was told of stays; the retry settings
         // after the stop are not stored.
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/new");
         EXPECT_EQ(db.count("ClientProperty", "ClientId = 1 AND Name LIKE 'NetworkErrorRetry%'"), 0);
       },
       kPathAndRetry},
      {"older media agent, the configuration moved at the target check: stopped before the database changes",
       olderCopy, 1, {"UPDATE IdxAccessPath SET Path = '/elsewhere' WHERE IdxAccessPathId = 1"},
       stoppedBecause("The index configuration of MediaAgent [1] was changed by another request meanwhile."), {},
       {"MoveDir getcacheid ma1", "MoveDir cancopy ma1"}, path("/elsewhere")},
      {"older media agent, the location moved at the ICL update: stopped before the copy, saying so", olderCopy, 3,
       {"UPDATE IdxAccessPath SET Path = '/other-writer' WHERE IdxAccessPathId = 1"},
       stoppedBecause("The index cache location of MediaAgent [ma1] was changed by another request meanwhile: the "
                      "move was decided from [/new], [/other-writer] is stored now."),
       {}, {"MoveDir getcacheid ma1", "MoveDir cancopy ma1", "MoveDir updateicl ma1"}, path("/other-writer")},
      {"older media agent, the location moved during the copy: stopped, no reply naming the copy's location",
       olderCopy, 4, {"UPDATE IdxAccessPath SET Path = '/other-writer' WHERE IdxAccessPathId = 1"},
       stoppedBecause("The index cache location of MediaAgent [ma1] was changed by another request meanwhile: the "
                      "move was decided from [/new], [/other-writer] is stored now."),
       {}, {"MoveDir getcacheid ma1", "MoveDir cancopy ma1", "MoveDir updateicl ma1", "MoveDir safecopy ma1"},
       path("/other-writer")},
      {"older media agent, another setting written at the ICL update: the copy made", olderCopy, 3,
       {"UPDATE IdxCache SET AgeingDiskSpacePercent = 40 WHERE IdxCacheId = 1"},
       "15 6 The index cache directory was copied from [/idx] to [/new] on MediaAgent [ma1].", {},
       {"MoveDir getcacheid ma1", "MoveDir cancopy ma1", "MoveDir updateicl ma1", "MoveDir safecopy ma1"},
       path("/new")},
      {"migration, the user disabled at the job stop: the job woken, the path put back, no record of a move",
       migration, 1, {"UPDATE SecUsers SET Enabled = 0 WHERE UserId = 1"}, "15 8 The request was stopped: *",
       {kPathPutBackRecord},
       {"RemoteService stopAndSetNonResumeableFlag 41", "RemoteService ResetNonresumableFlagAndWakeup 41"},
       [](TestDb& db) {
         EXPECT_EQ(property(db, "IdxCachePath"), "/idx");
         EXPECT_EQ(property(db, "IdxCacheEnabled"), "1");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/idx");
       }},
      {"migration, the location moved at the job stop: the job woken, nothing migrated", migration, 1,
       {"UPDATE IdxAccessPath SET Path = '/other-writer' WHERE IdxAccessPathId = 1"},
       stoppedTookBack("The index cache location of MediaAgent [ma1] was changed by another request meanwhile: the "
                       "move was decided from [/new], [/other-writer] is stored now.",
                       "8"),
       {}, {"RemoteService stopAndSetNonResumeableFlag 41", "RemoteService ResetNonresumableFlagAndWakeup 41"},
       [](TestDb& db) {
         EXPECT_EQ(property(db, "IdxCachePath"), "/idx");
         EXPECT_EQ(property(db, "IdxCacheEnabled"), "1");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
       }},
      {"migration, the job suspended by another request at an earlier stop: not stopped, the move made", [](TestDb& db) {
         job(db, 41);
         job(db, 42);
         mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
       },
       1, {"UPDATE JMJobInfo SET state = 5 WHERE jobId = 42"}, "15 1", {"5400007a 11/1 550004e3[ma1,/idx,/new]"},
       {"RemoteService stopAndSetNonResumeableFlag 41"},
       [](TestDb& db) {
         EXPECT_EQ(property(db, "IdxCachePath"), "/new");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 1);
       }},
      {"migration, the media agent renamed at the job stop: the job woken, no task carrying the old name, the path put "
       "back",
       migration, 1, {"UPDATE APP_Client SET name = 'ma1-renamed' WHERE id = 1"},
       stoppedPutBack("The index settings of MediaAgent [ma1] that the move was decided on were changed by another "
                      "request meanwhile.",
                      "8"),
       {kPathPutBackRecord}, {"RemoteService stopAndSetNonResumeableFlag 41", "RemoteService ResetNonresumableFlagAndWakeup 41"},
       [](TestDb& db) {
         EXPECT_EQ(property(db, "IdxCachePath"), "/idx");
         EXPECT_EQ(property(db, "IdxCacheEnabled"), "1");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
       }},
      {"staging path, the access path moved to another media agent at its check: no path stored there, stopped",
       stagingChecked, 1, {"UPDATE IdxAccessPath SET ClientId = 6 WHERE IdxAccessPathId = 1"},
       stoppedBecause("The index configuration of MediaAgent [1] was changed by another request meanwhile.") +
           " Stored: the MediaAgent's index cache at [/idx] uses a staging cache directory, whose stored path "
           "is [].",
       {},
       {"MoveDir validatepath ma1"},
       [](TestDb& db) {
         // The switch the tool's run committed stays, and the reply says so.
         EXPECT_EQ(number(db, "SELECT Flags FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
         EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "");
       },
       kStagingPath},
      {"staging path, the access path's location changed at its check: still the media agent's, the path stored",
       stagingChecked, 1, {"UPDATE IdxAccessPath SET Path = '/other-writer' WHERE IdxAccessPathId = 1"}, "15 1", {},
       {"MoveDir validatepath ma1", "RemoteService Attach_RemoteService ma1.example.test*ma1",
        "RemoteService SendXDRMessage ma1.example.test*ma1"},
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/stage");
         EXPECT_EQ(text(db, "SELECT Path FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/other-writer");
       },
       kStagingPath},
      {"staging path, the media agent renamed at the mount service's attach: the notice names it as stored now",
       stagingChecked, 2, {"UPDATE APP_Client SET name = 'ma1-renamed' WHERE id = 1"}, "15 1", {},
       {"MoveDir validatepath ma1", "RemoteService Attach_RemoteService ma1.example.test*ma1",
        "RemoteService SendXDRMessage ma1.example.test*ma1"},
       [](TestDb& db) {
         const std::string notice = text(db, "SELECT arguments FROM PlatformRequests WHERE operation = 'SendXDRMessage'",
                                         mm::db::DbFile::Platform);
         // The message body is recorded in hexadecimal: "ma1-renamed".
         EXPECT_NE(notice.find("6d61312d72656e616d6564"), std::string::npos) << notice;
       },
       kStagingPath},
      {"162 profile, its cache given a catalog server at the share check: stopped before the profile is written",
       sharedProfile, 1, {"UPDATE IdxCache SET CatalogServerClientId = 6 WHERE IdxCacheId = 1"},
       "162 0 The request was stopped: The index configuration of MediaAgent [1] was changed by another request "
       "meanwhile. What it did before this point stays; nothing after it was done.",
       {}, {"MoveDir getcacheid ma1"},
       [](TestDb& db) { EXPECT_EQ(db.count("IdxAccessPath", "ClientId = 1 AND IdxCacheId = 2"), 0); },
       kSharedProfile},
      {"162 profile, another setting of its cache changed at the share check: the profile set, the copy made",
       sharedProfile, 1, {"UPDATE IdxCache SET AgeingDiskSpacePercent = 40 WHERE IdxCacheId = 1"},
       "162 6 The index cache directory was copied from [/idx] to [\\\\host/share] on MediaAgent [ma1].", {},
       {"MoveDir getcacheid ma1", "MoveDir getcacheid ma1", "MoveDir cancopy ma1", "MoveDir updateicl ma1",
        "MoveDir safecopy ma1"},
       [](TestDb& db) { EXPECT_EQ(db.count("IdxAccessPath", "ClientId = 1 AND IdxCacheId = 2"), 1); },
       kSharedProfile},
      {"rename, the client renamed by another writer at the remote update: the record starts from the stored name",
       renamable, 1, {"UPDATE APP_Client SET name = 'ma1-other' WHERE id = 1"}, "1 1",
       {"5400007a 0/0 550000cb[ma1-other,ma1b]"}, {"RemoteService RemoteClientUpdate ma1.example.test"},
       [](TestDb& db) { EXPECT_EQ(text(db, "SELECT name FROM APP_Client WHERE id = 1"), "ma1b"); },
       {idText(7915, kMediaAgent, "ma1b"), op(1)}},
      {"rename, the host renamed by another writer at the remote update: the proxy hosts naming it take the new one",
       renamable, 1,
       {"UPDATE APP_Client SET net_hostname = 'ma1-other.example.test' WHERE id = 1",
        "UPDATE APP_ClientProp SET attrVal = 'ma1-other.example.test' WHERE attrName = 'proxy host name'"},
       "1 1", {}, {"RemoteService RemoteClientUpdate ma1new.example.test"},
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT net_hostname FROM APP_Client WHERE id = 1"), "ma1new.example.test");
         EXPECT_EQ(text(db, "SELECT attrVal FROM APP_ClientProp WHERE attrName = 'proxy host name'"),
                   "ma1new.example.test");
         EXPECT_EQ(text(db, "SELECT srcInterface FROM archPipeline WHERE pipelineId = 1"), "ma1new.example.test");
       },
       {idText(7916, kMediaAgent, "ma1new.example.test"), op(1)}},
      {"rename, a pair's end of the client made a client group's at the remote update: its interface kept",
       renamable, 1, {"UPDATE archPipeline SET srcClientGroupId = 1 WHERE pipelineId = 1"}, "1 1", {},
       {"RemoteService RemoteClientUpdate ma1new.example.test"},
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT net_hostname FROM APP_Client WHERE id = 1"), "ma1new.example.test");
         EXPECT_EQ(text(db, "SELECT srcInterface FROM archPipeline WHERE pipelineId = 1"), "ma1.example.test");
       },
       {idText(7916, kMediaAgent, "ma1new.example.test"), op(1)}},
  };
}

class MediaAgentControlIndexCacheWriter : public testing::TestWithParam<WriterCase> {};

TEST_P(MediaAgentControlIndexCacheWriter, ActsOnWhatIsStoredAfterEachCall) {
  const WriterCase& c = GetParam();
  TestDb db;
  addFixture(db);
  c.prepare(db);
  EvMediaMgr mgr;
  mm::test::HostCallRun run;
  {
    mm::test::WriterAtCall writer(c.point, c.writer);
    const std::vector<Element> elements = c.elements.empty() ? std::vector<Element>{path("/new"), kSet} : c.elements;
    run = mm::test::callHost(mgr, kHandler, kOperator, mm::test::request(withMediaAgent1(elements)));
    EXPECT_TRUE(writer.committed());
  }
  const std::vector<std::string> replies = mm::test::repliesOf(run);
  ASSERT_EQ(replies.size(), 1u);
  if (c.reply.ends_with('*')) {
    EXPECT_EQ(replies[0].rfind(c.reply.substr(0, c.reply.size() - 1), 0), 0u) << replies[0];
  } else {
    EXPECT_EQ(replies[0], c.reply);
  }
  // Served (status 1), or the copy made (6); any other status failed.
  std::istringstream words(c.reply);
  std::string operation, status;
  words >> operation >> status;
  EXPECT_EQ(run.exitsFailed(), status != "1" && status != "6");
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(mm::test::callTexts(db), c.calls);
  c.check(db);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Points, MediaAgentControlIndexCacheWriter, testing::ValuesIn(writerCases()),
                         mm::test::CaseName());

// Another process holds the database from the staging path's check to the
// request's end: the request is stopped on the busy database, where the
// access path cannot be read again, and its reply says what the tool's run
// committed (the switch on, the path not stored).
TEST(MediaAgentControlStagingBusy, AStopOnABusyDatabaseSaysTheSwitchThatStays) {
  TestDb db;
  addFixture(db);
  stagingChecked(db);
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  EvMediaMgr mgr;
  mm::test::HostCallRun run;
  {
    const mm::test::WriteLockAtCall lock(db.path(), "validatepath");
    run = mm::test::callHost(mgr, kHandler, kOperator, mm::test::request(withMediaAgent1(kStagingPath)));
    EXPECT_TRUE(lock.taken());
  }
  EXPECT_EQ(mm::test::repliesOf(run),
            std::vector<std::string>{stoppedBecause(mm::log::locText(0x230007a5, 0, {})) +
                                     " Stored: the MediaAgent's index cache at [/idx] uses a staging cache "
                                     "directory, whose stored path is []."});
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_EQ(number(db, "SELECT Flags FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
  EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "");
}

// Operation 156 whose index cache step fails on the database after the
// location rewrite's commit kept the profile (the client re-pointed at the
// new cache): each failing statement after the call where the request
// fails is answered, never ended without a reply, and the reply names the
// profile that stays.
TEST(MediaAgentControlProfileKept, AFailureAfterTheLocationRewriteIsAnsweredNamingTheProfile) {
  const std::string stays = "The index cache profile set before this failure stays, with its record: MediaAgent "
                            "[ma1] uses index cache [2].";
  int failedRuns = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing statement " + std::to_string(n) + " after the location rewrite");
    TestDb db;
    addFixture(db);
    online(db);
    mm::test::answer(Family::MoveDir, "overwriteicl", "", 0);
    EvMediaMgr mgr;
    mm::test::HostCallRun run;
    mm::effects::watchCallsForTest([n](const mm::effects::Origin& origin) {
      if (origin.operation == "overwriteicl") mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, n);
    });
    run = mm::test::callHost(mgr, kHandler, kOperator,
                             mm::test::request(withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)})));
    mm::effects::watchCallsForTest(nullptr);
    const bool reached = !mm::db::fault::faultPending(mm::db::fault::FaultOn::Statement);
    mm::db::fault::clearFaults();
    if (!reached) break;
    if (number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1") != 2 || !run.exitsFailed())
      continue;
    ++failedRuns;
    const std::vector<std::string> replies = mm::test::repliesOf(run);
    ASSERT_EQ(replies.size(), 1u) << "a failed request is answered";
    EXPECT_NE(replies[0].find(stays), std::string::npos) << replies[0];
  }
  EXPECT_GT(failedRuns, 0);
}

// Operation 156 whose location rewrite throws (the call never answers):
// the profile set before it stays, kept with its record, and the frame
// answers the request with the generic failure naming it, rather than
// leaving it unanswered.
TEST(MediaAgentControlProfileKept, ARewriteThatThrowsIsAnsweredNamingTheProfile) {
  TestDb db;
  addFixture(db);
  online(db);
  mm::test::answer(Family::MoveDir, "overwriteicl", "", 0);
  EvMediaMgr mgr;
  mm::effects::watchCallsForTest([](const mm::effects::Origin& origin) {
    if (origin.operation == "overwriteicl") throw std::runtime_error("the rewrite gave up");
  });
  const mm::test::HostCallRun run = mm::test::callHost(
      mgr, kHandler, kOperator, mm::test::request(withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)})));
  mm::effects::watchCallsForTest(nullptr);
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(mm::test::repliesOf(run),
            std::vector<std::string>{"plain 0 Request failed. The index cache profile set before this failure stays, "
                                     "with its record: MediaAgent [ma1] uses index cache [2]."});
  EXPECT_EQ(number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 2);
}

// Operation 156 whose profile another writer replaces at the location
// rewrite (the client's access path pointed back at its old cache): the
// work after the rewrite rests on the profile set, so the request stops
// there, its reply naming the profile's cache as staying, and makes no
// index configuration for a client it would take for one without any.
TEST(MediaAgentControlProfileKept, AProfileReplacedAtTheRewriteStopsTheRequestNamingItsCache) {
  const auto run = [](TestDb& db, int point) {
    addFixture(db);
    online(db);
    mm::test::answer(Family::MoveDir, "overwriteicl", "", 0);
    EvMediaMgr mgr;
    const mm::test::WriterAtCall writer(point, {"UPDATE IdxAccessPath SET IdxCacheId = 1 WHERE IdxAccessPathId = 1"});
    const mm::test::HostCallRun done = mm::test::callHost(
        mgr, kHandler, kOperator, mm::test::request(withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)})));
    EXPECT_EQ(writer.committed(), point != 0);
    return done;
  };
  int rewrite = 0;
  {
    TestDb served;
    run(served, 0);
    const std::vector<std::string> calls = mm::test::callTexts(served);
    for (size_t i = 0; i < calls.size() && rewrite == 0; ++i)
      if (calls[i].find("overwriteicl") != std::string::npos) rewrite = static_cast<int>(i) + 1;
    ASSERT_NE(rewrite, 0) << "the served run rewrites the location";
  }
  TestDb db;
  const mm::test::HostCallRun done = run(db, rewrite);
  EXPECT_TRUE(done.exitsFailed());
  const std::vector<std::string> replies = mm::test::repliesOf(done);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_NE(replies[0].find("The request was stopped: "), std::string::npos) << replies[0];
  EXPECT_NE(replies[0].find("The index cache profile set before this failure stays, with its record, though another "
                            "request changed the index configuration of MediaAgent [ma1] meanwhile: index cache [2]."),
            std::string::npos)
      << replies[0];
  EXPECT_EQ(number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
  EXPECT_EQ(number(db, "SELECT COUNT(*) FROM IdxCache WHERE IdxCacheId > 2"), 0);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

// Share credentials reach the directory tool as words of its argument
// vector, the password (the form prepared for storage) after "-p" and
// masked in the record; no log line shows it.  A path holding a quote is a
// recorded refusal, answered as a tool that could not run.
TEST(MediaAgentControlIndexCacheTool, CredentialsTravelAsWordsWithThePasswordMasked) {
  CBaseSecureSocket& session = mm::test::testSession();
  std::string form{0, 0, 0, 12};
  for (char c : std::string("pw1")) form += std::string{'\0', c, '\0', '\0'};
  const struct {
    std::string path;
    std::string reply;
  } cases[] = {{"\\\\h/s", "15 8 The directory tool could not be run on the MediaAgent."},
               {"/new\"x", "15 8 The directory tool could not be run on the MediaAgent."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TestDb db;
    addFixture(db);
    older(db);
    EvMediaMgr mgr;
    mm::log::Capture capture;
    const std::vector<Element> elements = withMediaAgent1(
        {path(c.path), {8445, session.seal("svc")}, {8446, session.seal(form)}, kSet});
    const mm::test::HostCallRun run = mm::test::callHost(mgr, kHandler, kOperator, [&](MessageInfo& info) {
      info.secureSocket = &session;
      mm::test::request(elements)(info);
    });
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{c.reply});
    const std::vector<std::string> calls = mm::test::callTextsWithArguments(db);
    ASSERT_EQ(calls.size(), 1u);
    const std::string password = text(db, "SELECT Password FROM IdxAccessPath WHERE IdxAccessPathId = 1");
    EXPECT_EQ(calls[0].find("pw1"), std::string::npos);
    if (c.path[0] == '\\') {
      EXPECT_NE(calls[0].find(R"("-u","svc","-p","********"])"), std::string::npos) << calls[0];
    } else {
      // Refused at the path: recorded with the words before it, never run.
      EXPECT_EQ(calls[0], R"(MoveDir getcacheid ma1: ["MoveDir","-op","getcacheid","-dst"])");
    }
    EXPECT_FALSE(capture.contains("pw1"));
  }
}

TEST(IndexCachePathSyntax, NetworkPathsNeedASlashBetweenHostAndShare) {
  const struct {
    const char* path;
    unsigned int result;
  } cases[] = {{"/local/idx", 0}, {"", 0}, {"\\\\host\\share", 0x23000265}, {"\\\\host/share", 0},
               {"\\\\host/", 0x23000265}, {"\\\\host/share/", 0}};
  for (const auto& c : cases) EXPECT_EQ(pathSyntaxIsValid(c.path), c.result) << c.path;
}

}  // namespace
