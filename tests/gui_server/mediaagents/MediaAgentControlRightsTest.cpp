// The rights of the media agent control request, one table: every change
// needs the manage right on the media agent it changes (its guard passed in
// the local domain, asked again where the change is made for a media agent
// the request did not guard; a value of an index cache or pool is the value
// of every media agent whose access path is on it), and a client renamed or
// given registry keys that is not a guarded media agent needs the manage
// right on the client.
// Each request below is refused: it leaves no row of the main file, no
// audit record and no outside call, only the refusal alerts that refused
// guards raise.  Every outside call is configured to answer success, so a
// missing check would show as a call and a success reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaAgentControlFixture.h"
#include "platform/db/DBtran.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"

namespace {

using mm::effects::Family;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::mediaagentcontrol;

// Administers library 3, and holds no media agent right.
constexpr int kLibraryAdmin = 5;

const std::string kForeignDomain =
    "Domain [9] is not the domain of this central server: none of its entities is changed here.";

struct Case {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::string reply;
  std::vector<std::string> alerts;
};

MM_PRINTS_CASE_NAME(Case)

// The elements that name media agent 1 with the client of 2055 CLIENT.
std::vector<Element> agent1(int client, std::vector<Element> then) {
  std::vector<Element> all{i32(4106, 2), i32(4107, kMediaAgent), idText(2055, client, "c")};
  all.insert(all.end(), then.begin(), then.end());
  return all;
}

const std::string kDocumentOf5 =
    "<EVGui_GenericXMLClientProperty><registryTaskResp><client clientId=\"5\"/>"
    "<f3 f1=\"k\" f2=\"REG_SZ\" f3=\"v\" f4=\"Software\"/></registryTaskResp></EVGui_GenericXMLClientProperty>";

std::vector<Case> cases() {
  const std::string viewerRefusal = "plain 0 " + noMediaAgentRight(kViewer, kMediaAgent);
  const std::vector<std::string> viewerAlert = {refusalAlert(kViewer, noMediaAgentRight(kViewer, kMediaAgent))};
  const std::string onOther = "15 0 " + noMediaAgentRight(kOperator, kOtherMediaAgent);
  const std::vector<std::string> otherAlert = {refusalAlert(kOperator, noMediaAgentRight(kOperator, kOtherMediaAgent))};
  return {
      // No right on the media agent named.
      {"attributes", kViewer, agent1(1, {i32(8147, 5), op(15)}), viewerRefusal, viewerAlert},
      {"description", kViewer, agent1(1, {{8153, "x"}, op(15)}), viewerRefusal, viewerAlert},
      {"staging path", kViewer, agent1(1, {{9495, words({1}) + "/s" + '\0'}, op(15)}), viewerRefusal, viewerAlert},
      {"reservations and data interface", kViewer, agent1(1, {i32(9155, 9), idText(2374, 0, "eth1"), op(15)}),
       viewerRefusal, viewerAlert},
      {"device detection", kViewer, agent1(1, {op(58)}), viewerRefusal, viewerAlert},
      {"index cache settings", kViewer, agent1(1, {i32(8360, 30), i32(9156, 5), op(15)}), viewerRefusal, viewerAlert},
      {"operating-system scan", kViewer, agent1(1, {op(71)}), viewerRefusal, viewerAlert},
      {"elements acting when met, after the media agent",
       kViewer,
       agent1(1, {{7164, std::string("/p") + '\0'}, i32(7168, 2), i32(8059, 5), {9775, words({1, 2})}}),
       viewerRefusal,
       viewerAlert},
      {"a media agent of another domain", kOperator, {i32(4106, 9), i32(4107, kMediaAgent), i32(8147, 5), op(15)},
       "plain 0 " + kForeignDomain, {refusalAlert(kOperator, kForeignDomain)}},

      // The guard passed for media agent 1; the change is on another.
      {"attributes of the 2055 media agent", kOperator, agent1(kOtherMediaAgent, {i32(8147, 5), op(15)}), onOther,
       otherAlert},
      {"description of the 2055 client", kOperator, agent1(kOtherMediaAgent, {{8153, "x"}, op(15)}), onOther,
       otherAlert},
      {"staging path of the 2055 media agent",
       kOperator,
       agent1(kOtherMediaAgent, {{9495, words({1}) + "/s" + '\0'}, op(15)}),
       onOther,
       otherAlert},
      {"profile step of operation 156 on the 2055 media agent",
       kOperator,
       agent1(kOtherMediaAgent, {i32(8447, 0), idText(9097, -1, ""), op(156)}),
       "156 0 " + noMediaAgentRight(kOperator, kOtherMediaAgent),
       otherAlert},
      {"index cache path on the 2055 media agent, where the directory tool runs",
       kOperator,
       agent1(kOtherMediaAgent, {{8034, std::string("/idx9") + '\0'}, op(15)}),
       onOther,
       otherAlert},
      {"network retry settings of the 2055 media agent",
       kOperator,
       agent1(kOtherMediaAgent, {{15915, words({1, 5, 3})}, op(15)}),
       onOther,
       otherAlert},
      // Index cache 1 is also the cache of the 2055 media agent's access
      // path: a value of it, or of its pool, is that media agent's too.
      {"cleanup of an index cache another media agent uses", kOperator, agent1(1, {i32(8360, 30), op(15)}), onOther,
       otherAlert},
      {"free-space threshold of an index cache another media agent uses", kOperator,
       agent1(1, {i32(9156, 500), op(15)}), onOther, otherAlert},
      {"retention of the pool of an index cache another media agent uses", kOperator,
       agent1(1, {i32(8359, 30), op(15)}), onOther, otherAlert},
      {"a new name of an index cache another media agent uses", kOperator,
       agent1(1, {idText(9097, 1, "renamed"), op(15)}), onOther, otherAlert},
      {"an element acting before any media agent acts on media agent 0",
       kOperator,
       {i32(8059, 5)},
       "plain 0 " + noMediaAgentRight(kOperator, 0),
       {refusalAlert(kOperator, noMediaAgentRight(kOperator, 0))}},
      {"a library guard passed is no media agent right",
       kLibraryAdmin,
       {i32(4106, 2), i32(4108, 3), i32(4107, 0), op(58)},
       "plain 0 " + noMediaAgentRight(kLibraryAdmin, 0),
       {refusalAlert(kLibraryAdmin, noMediaAgentRight(kLibraryAdmin, 0))}},

      // Another client.
      {"first rename group of another client",
       kOperator,
       agent1(1, {idText(7915, kClient, "x"), idText(7916, kClient, "x.example.test"), op(1)}),
       "1 0 " + noClientRight(kOperator, kClient),
       {refusalAlert(kOperator, noClientRight(kOperator, kClient))}},
      {"second rename group of another client",
       kOperator,
       agent1(1, {idText(7919, kClient, "x.example.test"), op(2)}),
       "2 0 " + noClientRight(kOperator, kClient),
       {refusalAlert(kOperator, noClientRight(kOperator, kClient))}},
      {"second rename group taking the host name from an element of another client",
       kOperator,
       agent1(1, {idText(7918, kMediaAgent, "ma1"), idText(7919, kClient, "x.example.test"), op(2)}),
       "2 0 " + noClientRight(kOperator, kClient),
       {refusalAlert(kOperator, noClientRight(kOperator, kClient))}},
      {"first rename group taking the host name from an element of another client",
       kOperator,
       agent1(1, {idText(7915, kMediaAgent, "ma1"), idText(7916, kClient, "x.example.test"), op(1)}),
       "1 0 " + noClientRight(kOperator, kClient),
       {refusalAlert(kOperator, noClientRight(kOperator, kClient))}},
      {"a rename with a right on every media agent is no right on a client",
       kDomainOperator,
       agent1(1, {idText(7918, kClient, "x"), op(2)}),
       "2 0 " + noClientRight(kDomainOperator, kClient),
       {refusalAlert(kDomainOperator, noClientRight(kDomainOperator, kClient))}},
      {"registry keys of another client",
       kOperator,
       agent1(1, {{9002, kDocumentOf5 + '\0'}}),
       "0 0 " + noClientRight(kOperator, kClient),
       {refusalAlert(kOperator, noClientRight(kOperator, kClient))}},
  };
}

class MediaAgentControlRights : public testing::TestWithParam<Case> {};

TEST_P(MediaAgentControlRights, RefusedRequestsChangeRecordAndCallNothing) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  db.insert("SecUsers", {{"UserId", kLibraryAdmin}, {"UserName", std::string("library admin")}});
  db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryName", std::string("Lib3")}});
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", kLibraryAdmin},
                                {"RightId", mm::security::kRightAdminister},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", 3},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 2}, {"IdxCacheId", 1}, {"ClientId", kOtherMediaAgent},
                              {"Path", std::string("/idx2")}});
  const struct {
    Family family;
    const char* operation;
  } answers[] = {{Family::RemoteService, "RemoteClientUpdate"}, {Family::RemoteService, "Attach_RemoteService"},
                 {Family::RemoteService, "SendXDRMessage"},     {Family::MoveDir, "validatepath"},
                 {Family::RegistryPush, "pushRegistryKeysToClient"}, {Family::LibraryHardware, "detectDeviceOnMA"},
                 {Family::LibraryHardware, "PerformOSScanForNewDevices"}, {Family::MoveDir, "overwriteicl"},
                 {Family::MoveDir, "getcacheid"}, {Family::RemoteService, "notifyTidorcSetNetworkRetryInterval"}};
  db.exec("UPDATE MMHost SET MMHostSoftState = 1");
  for (const auto& a : answers) mm::test::answer(a.family, a.operation, "", 0);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, kHandler, c.user, mm::test::request(c.elements));
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{c.reply});
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::test::alertTexts(db), c.alerts);
  EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, MediaAgentControlRights, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
