// The small database of the media agent control tests:
//   users 1 (manages media agent 1), 2 (no right), 3 (manages media agent 1
//   and client 5), 4 (manages every media agent: a right on media agent 0);
//   media agent 1 "ma1" (host "ma1.example.test", central server host
//   "cs.example.test", description "old", operating system 4, release 16;
//   host row: attribute 0, scan interval 3,600 s, 4 reservations; its
//   regular index access path 1 "/idx", flags 0, of cache 1 "cache1"
//   (cleanup 20%, thresholds 1,024 and 2,048 MB) in pool 1 "pool1" (not
//   shared, 15 days); the same index settings as client properties), media agent 6 "ma2"
//   ("ma2.example.test", host row, attribute 0), client 5 "client5"
//   ("c5.example.test"), client 2 "cs" (the central server's own);
//   client 5's property "proxy host name" = "ma1.example.test"; data
//   interface pairs 1 (ma1 "ma1.example.test" to ma2) and 2 (ma1 "10.0.0.1"
//   to ma2).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "platform/db/DBtran.h"
#include "platform/log/LogSink.h"
#include "platform/db/SqlValue.h"
#include "platform/effects/Effects.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"

namespace mm::test::mediaagentcontrol {

enum User : int { kOperator = 1, kViewer = 2, kClientAdmin = 3, kDomainOperator = 4 };

inline constexpr char kHandler[] = "EvMediaMgr::onMsgMediaAgentControl";
inline constexpr int kMediaAgent = 1;
inline constexpr int kOtherMediaAgent = 6;
inline constexpr int kClient = 5;

using mm::test::Element;
using mm::test::i32;
using mm::test::idText;

inline Element op(int code) { return i32(4001, code); }
// The elements that name media agent 1 in the local domain.
inline std::vector<Element> mediaAgent1() { return {i32(4106, 2), i32(4107, kMediaAgent), idText(2055, 1, "ma1")}; }
// MEDIAAGENT1 followed by ELEMENTS.
inline std::vector<Element> withMediaAgent1(std::vector<Element> elements) {
  std::vector<Element> all = mediaAgent1();
  all.insert(all.end(), elements.begin(), elements.end());
  return all;
}

// The refusal texts of the media agent and client guards, and the alert a
// refusal raises on the request's alert (2000, condition 12).
inline std::string noMediaAgentRight(int user, int mediaAgent) {
  return "User [" + std::to_string(user) + "] does not have the right to manage MediaAgent [" +
         std::to_string(mediaAgent) + "].";
}
inline std::string noClientRight(int user, int client) {
  return "User [" + std::to_string(user) + "] does not have the right to manage client [" + std::to_string(client) +
         "].";
}
inline std::string refusalAlert(int user, const std::string& text) {
  return "2000/12/" + std::to_string(user) + ": " + text;
}

// The first column of the first row SQL reads from FILE, as text or number.
inline std::string text(TestDb& db, const std::string& sql, mm::db::DbFile file = mm::db::DbFile::Main) {
  return mm::db::asText(db.rows(sql, {}, file)[0][0]);
}
inline long long number(TestDb& db, const std::string& sql) { return mm::db::asInt(db.rows(sql)[0][0]); }

// Outside calls of FAMILY and OPERATION, on any target, answer CODE.
inline void answer(mm::effects::Family family, const char* operation, int code) {
  mm::test::answer(family, operation, "", code);
}

inline void addFixture(TestDb& db) {
  using namespace mm::security;
  const std::pair<int, const char*> users[] = {
      {kOperator, "operator"}, {kViewer, "viewer"}, {kClientAdmin, "client admin"}, {kDomainOperator, "all MAs"}};
  for (const auto& [id, name] : users) db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  const struct {
    int user;
    int entityCode;
    int entity;
  } grants[] = {{kOperator, kEntityMediaAgent, kMediaAgent},
                {kClientAdmin, kEntityMediaAgent, kMediaAgent},
                {kClientAdmin, kEntityClient, kClient},
                {kDomainOperator, kEntityMediaAgent, 0}};
  for (const auto& g : grants)
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                  {"PrincipalId", g.user},
                                  {"RightId", kRightManage},
                                  {"EntityCode", g.entityCode},
                                  {"EntityId", g.entity},
                                  {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("simOperatingSystem", {{"id", 7}, {"OSId", 4}, {"OSName", std::string("Linux")}});
  db.insert("simOperatingSystem", {{"id", 9}, {"OSId", 3}, {"OSName", std::string("OS three")}});
  db.insert("APP_Client", {{"id", kMediaAgent}, {"name", std::string("ma1")},
                           {"net_hostname", std::string("ma1.example.test")},
                           {"ctHostName", std::string("cs.example.test")}, {"clientDescription", std::string("old")},
                           {"simOperatingSystemId", 7}, {"releaseId", 16}});
  db.insert("APP_Client", {{"id", 2}, {"name", std::string("cs")}, {"net_hostname", std::string("cs.example.test")}});
  db.insert("APP_Client", {{"id", kClient}, {"name", std::string("client5")},
                           {"net_hostname", std::string("c5.example.test")},
                           {"ctHostName", std::string("cs.example.test")}});
  db.insert("APP_Client", {{"id", kOtherMediaAgent}, {"name", std::string("ma2")},
                           {"net_hostname", std::string("ma2.example.test")}});
  db.insert("MMHost", {{"ClientId", kMediaAgent}, {"ScanIntervalInSec", 3600}, {"MaxReservations", 4}});
  db.insert("MMHost", {{"ClientId", kOtherMediaAgent}});
  db.insert("IdxPool", {{"IdxPoolId", 1}, {"Description", std::string("pool1")}, {"AgeingDays", 15}});
  db.insert("IdxCache", {{"IdxCacheId", 1}, {"IdxPoolId", 1}, {"IdxCacheType", 1}, {"Description", std::string("cache1")},
                         {"AgeingDiskSpacePercent", 20}, {"MinFreeSpaceMB", 1024}, {"FreeSpaceWarningMB", 2048}});
  // Index cache settings of ma1 as client properties (it uses the new
  // index configuration): none is 0, so a request without index elements
  // writes none.
  const std::pair<const char*, const char*> properties[] = {{"IdxCachePath", "/idx"},
                                                            {"IdxMinFreeSpaceMB", "1024"},
                                                            {"IdxAlertFreeSpaceMB", "2048"},
                                                            {"IdxAgeDays", "15"},
                                                            {"IdxCleanupPercent", "20"},
                                                            {"IdxCacheEnabled", "1"},
                                                            {"Guid", "guid-ma1"}};
  for (const auto& [name, value] : properties)
    db.insert("ClientProperty", {{"ClientId", kMediaAgent}, {"Name", std::string(name)}, {"Value", std::string(value)}});
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 1}, {"IdxCacheId", 1}, {"ClientId", kMediaAgent},
                              {"Path", std::string("/idx")}, {"Flags", 0}});
  db.insert("APP_ClientProp", {{"componentNameId", kClient}, {"attrName", std::string("proxy host name")},
                               {"attrVal", std::string("ma1.example.test")}});
  db.insert("archPipeline", {{"pipelineId", 1}, {"srcClientId", kMediaAgent}, {"destClientId", kOtherMediaAgent},
                             {"srcInterface", std::string("ma1.example.test")},
                             {"destInterface", std::string("ma2.example.test")}});
  db.insert("archPipeline", {{"pipelineId", 2}, {"srcClientId", kMediaAgent}, {"destClientId", kOtherMediaAgent},
                             {"srcInterface", std::string("10.0.0.1")}, {"destInterface", std::string("x")}});
}

// Runs one case of a request table: CASE gives user, elements, the replies,
// audit records and alerts expected, optional prepare and check steps and,
// when its table has the field, the browser session the request names; a
// request answered with a reply of status 0, or by nothing, exits failed
// (mmhost's status 1).
// Without a check no row of the main file may change and, when
// NO_CALLS_WITHOUT_CHECK, no outside call may be recorded.
template <typename Case>
void runRequestCase(const Case& c, bool noCallsWithoutCheck) {
  TestDb db;
  addFixture(db);
  if (c.prepare) c.prepare(db);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, kHandler, c.user, [&c](MessageInfo& info) {
    mm::test::request(c.elements)(info);
    if constexpr (requires { c.browserSession; }) info.browserSessionId = c.browserSession;
  });
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(mm::test::repliesOf(run), c.replies);
  // A reply of status 0, or none at all, is a failure: mmhost exits with status 1.
  if (mm::test::anyFailureReply(run) || run.replies.empty()) {
    EXPECT_TRUE(run.exitsFailed()) << "exit status";
  }
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(mm::test::alertTexts(db), c.alerts);
  if (c.check) {
    c.check(db);
  } else {
    EXPECT_EQ(db.committedRows(), before);
    if (noCallsWithoutCheck) {
      EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
    }
  }
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

}  // namespace mm::test::mediaagentcontrol
