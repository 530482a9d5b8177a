// The power management settings of a media agent that is a cloud virtual
// machine (host call onMsgSetCloudVMManagementInfoReq): the stored row, the
// media agent's bit 0x8000, the controller checks, the audit record and the
// outside calls that follow the commit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaAgentSettingsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/effects/Family.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"

namespace {

using mm::effects::Family;
using mm::request::locText;
using mm::test::MediaAgentSettingsTest;
using mm::test::TestDb;

// Each test prepares rows and answers for the outside calls, sends one request as the
// administrator through the host call, and then compares the reply with the database, the audit
// trail and the recorded calls. The parameterized test takes its start and its expected end from
// cases(). Two further tests cover the exact text of the logged update and the outside calls that
// get no answer. Answers and the log capture must be in place before the request is sent, since
// the handler uses them while it runs.
constexpr char kHandler[] = "EvMediaMgr::onMsgSetCloudVMManagementInfoReq";

// The enabled state and the controller travel in the nested object of field 4, while the host and
// the managed switch are fields of the request itself.
EVGui::SetCloudVMManagementInfoReq powerRequest(int managed, int enabled, int controller, long long host = 1) {
  KvEntities::ClientEntity chosen;
  chosen.setInt(0, controller);
  App::CloudVMPowerManagementInfo state;
  state.setInt(1, enabled);
  state.setObject(4, chosen);
  EVGui::SetCloudVMManagementInfoReq request;
  request.setInt(1, host);
  request.setObject(4, state);
  request.setInt(5, managed);
  return request;
}

// The text of media manager error CODE as the handler answers it.
std::string errorText(int code) {
  // The last argument is the name of user 1, so the text fits only requests sent as the
  // administrator, which call() does by default.
  return locText(static_cast<unsigned long>(ErrorTrans::getEvEventErrorCodeID(code)), 0, "admin");
}

// A case holds one request, the rows it starts from and everything it must leave behind. The audit
// and call lists are compared whole and in order, so an empty list means that nothing may have
// been recorded.
struct Case {
  const char* name;
  int managed;
  int enabled;
  int controller;
  std::function<void(TestDb&)> setUp;
  bool result;
  long long code;  // 0: no field set
  std::string text;
  std::string row;  // isEnabled,ControllerNode,Flags,ClientGroupId of host 1, "<none>" without one
  int attribute;    // MMHost.Attribute of ma1
  std::vector<std::string> audit;
  std::vector<std::string> calls;
};
MM_PRINTS_CASE_NAME(Case)

void row(TestDb& db, int enabled, int controller, int flags, int group = 0) {
  // The update time 5 is far below any present clock value, so a time renewed by the database is
  // easy to tell from it.
  db.insert("MMPowerMgmtHost", {{"HostId", 1}, {"isEnabled", enabled}, {"ControllerNode", controller},
                                {"Flags", flags}, {"ClientGroupId", group}, {"LastPowerMgmtUpdateTime", 5}});
}

// These are the texts callTexts() gives for the two outside calls. Where both are expected, the
// refresh comes before the registry request.
const char kRefresh[] = "CloudPower performCloudVMOperations 1";
const char kRegistry[] = "RegistryPush AddOrRemoveRegistryKeyForPowerManagement 1";

// Flags 1024 is 0x400, and attribute 0x8100 is the seeded 0x100 with 0x8000 added, so the foreign
// bit must survive. The client group falls to 0 when 0x400 is first set (4 becomes 0) and when a
// machine stops being managed (3 becomes 0), but stays 3 when nothing changes. Only a change of
// the enabled state touches the attribute and leads to outside calls: moving an enabled machine
// from controller 99 to 17 does neither.
std::vector<Case> cases() {
  return {
      {"enabling a row without 0x400, controller 17: one update, bit 0x8000, refresh and registry after commit", 1, 1,
       17, [](TestDb& db) { row(db, 0, 0, 0, 4); }, true, 0, "", "1,17,1024,0", 0x8100,
       {"5400007a 11/1 550000c3[ma1] 55000637[] 550005f1[] 550005f2[,vc17]"}, {kRefresh, kRegistry}},
      {"no row, managed and disabled: a new row with 0x400 and no controller, no outside call", 1, 0, 17, nullptr,
       true, 0, "", "0,0,1024,0", 0x100, {"5400007a 11/1 550000c3[ma1] 55000637[]"}, {}},
      {"no row, managed and enabled: a new row with the controller", 1, 1, 17, nullptr, true, 0, "", "1,17,1024,0",
       0x8100, {"5400007a 11/1 550000c3[ma1] 55000637[] 550005f1[] 550005f2[,vc17]"}, {kRefresh, kRegistry}},
      {"disabling: isEnabled 0, bit 0x8000 cleared, registry key removed, no check, no refresh, controller kept", 1,
       0, 18,
       [](TestDb& db) {
         // The row holds controller 17 while the request names 18, which an enabling request may
         // not use. The success and the 17 kept in the row show that disabling neither checks nor
         // stores the controller.
         row(db, 1, 17, 0x400);
         db.exec("UPDATE MMHost SET Attribute = 0x8100 WHERE ClientId = 1");
       },
       true, 0, "", "0,17,1024,0", 0x100, {"5400007a 11/1 550000c3[ma1] 550005f0[]"}, {kRegistry}},
      {"nothing changes: no write, no audit, no call", 1, 1, 17, [](TestDb& db) { row(db, 1, 17, 0x400, 3); }, true,
       0, "", "1,17,1024,3", 0x100, {}, {}},
      {"another controller of an enabled machine whose old controller was deleted: audited as UnKnown", 1, 1, 17,
       [](TestDb& db) { row(db, 1, 99, 0x400); }, true, 0, "", "1,17,1024,0", 0x100,
       {"5400007a 11/1 550000c3[ma1] 550005f2[UnKnown,vc17]"}, {}},
      {"another controller of a disabled machine stores nothing", 1, 0, 17, [](TestDb& db) { row(db, 0, 0, 0x400); },
       true, 0, "", "0,0,1024,0", 0x100, {}, {}},
      {"not managed with 0x400: the client group procedure runs, nothing else", 0, 1, 17,
       [](TestDb& db) { row(db, 1, 17, 0x400, 3); }, true, 0, "", "1,17,1024,0", 0x100,
       {"5400007a 11/1 550000c3[ma1] 55000636[]"}, {}},
      {"a controller whose proxies are all power managed: -1 0x23000f40, nothing stored", 1, 1, 18, nullptr, false,
       -1, locText(0x23000f40, 0), "<none>", 0x100, {}, {}},
      {"the machine is a proxy of the controller: not allowed", 1, 1, 17,
       [](TestDb& db) { db.insert("App_VirtualClientProxy", {{"virtualClientId", 17}, {"proxyClientId", 1}}); },
       false, -1, locText(0x23000dae, 0), "<none>", 0x100, {}, {}},
      {"the attribute write fails: 289, the row unchanged, no audit, nothing recorded", 1, 1, 17,
       [](TestDb& db) {
         // Served normally, this row would end as 1,17,1024,0. Finding 0,0,0,4 shows that a failed
         // attribute write keeps nothing of the row's update either.
         row(db, 0, 0, 0, 4);
         MediaAgentSettingsTest::refuseWrites(db, "MMHost");
       },
       false, 289, errorText(289), "0,0,0,4", 0x100, {}, {}},
      {"the row insert fails: 288", 1, 0, 0, [](TestDb& db) { MediaAgentSettingsTest::refuseWrites(db, "MMPowerMgmtHost"); },
       false, 288, errorText(288), "<none>", 0x100, {}, {}},
  };
}

// The fixture base is not itself parameterized, so the interface that supplies GetParam() is added
// beside it.
class MediaAgentSettingsPower : public MediaAgentSettingsTest, public testing::WithParamInterface<Case> {};

TEST_P(MediaAgentSettingsPower, StoresChecksAuditsAndCallsAfterTheCommit) {
  const Case& c = GetParam();
  // Cases that need no extra rows pass nullptr, and calling an empty std::function would throw.
  if (c.setUp) c.setUp(db);
  // Both answers are configured for every case, even those that expect no call. An empty call list
  // then means that the handler did not call, not that it had no answer.
  mm::test::answer(Family::CloudPower, "performCloudVMOperations", "", 0, "350");
  mm::test::answer(Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "", 0);
  mm::log::Capture capture;
  const auto run = call(kHandler, powerRequest(c.managed, c.enabled, c.controller));
  EXPECT_EQ(run.result != 0, c.result);
  const auto answer = read<EVGui::GenericResp>(run.text);
  // On success the reply sets no field, and the unset field reads as 0, which is the code such
  // cases expect.
  EXPECT_EQ(answer.getInt(1), c.code);
  EXPECT_EQ(answer.getText(2), c.text);
  EXPECT_EQ(value("SELECT isEnabled || ',' || ControllerNode || ',' || Flags || ',' || ClientGroupId FROM "
                  "MMPowerMgmtHost WHERE HostId = 1"),
            c.row);
  // The database gives the attribute as decimal text, so 0x8100 is compared as "33024".
  EXPECT_EQ(value("SELECT Attribute FROM MMHost WHERE ClientId = 1"), std::to_string(c.attribute));
  EXPECT_EQ(mm::test::auditTexts(db), c.audit);
  EXPECT_EQ(mm::test::callTexts(db), c.calls);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
  // The outside calls were made with nothing open: none was refused.
  EXPECT_FALSE(capture.contains("an outside call is not made while a database transaction is open"));
}

// The setup functions are only stored here. Each runs later inside its own test, on the database
// passed to it.
INSTANTIATE_TEST_SUITE_P(Cases, MediaAgentSettingsPower, testing::ValuesIn(cases()), mm::test::CaseName());

TEST_F(MediaAgentSettingsTest, PowerSettingsSetClauseIsTheExactJoinOfItsPieces) {
  // This start makes every piece of the update necessary: 0x400 is missing, the machine is
  // disabled and its controller is 0, while the request asks for enabled with controller 17.
  row(db, 0, 0, 0, 4);
  mm::log::Capture capture;
  call(kHandler, powerRequest(1, 1, 17));
  // The separators are part of the expected text: a comma and a space after the first piece, a
  // bare comma after the others.
  EXPECT_TRUE(capture.contains("Power management row of host [1] set: ClientGroupId = 0, Flags = Flags | 1024,"
                               "isEnabled = 1,LastPowerMgmtUpdateTime = dbo.GetUnixTime(GetUTCDate()),"
                               "ControllerNode = 17"));
  // The update time was set by the database, now.
  EXPECT_GT(std::stoll(value("SELECT LastPowerMgmtUpdateTime FROM MMPowerMgmtHost WHERE HostId = 1")), 1000000000);
}

// The power status refresh commits the settings with their record.  Both
// calls only inform: one that is not taken is logged with its own line, the
// next is still made and the request is served with the settings and
// their record.
TEST_F(MediaAgentSettingsTest, PowerSettingsRefreshOrRegistryNotTakenIsOnlyLogged) {
  struct Case {
    const char* name;
    bool refreshAnswered;
    bool registryAnswered;
    const char* line;
  };
  // Each case leaves out the answer of one call, so that exactly one of the two fails and its own
  // warning can be looked for.
  for (const Case& c :
       {Case{"refresh not reachable", false, true, "Warning - Failed to update power status for this VM[ma1]."},
        Case{"registry request not reachable", true, false,
             "Cloud VM Management - Warning : Failed to send power management registry update request to the "
             "VM[ma1]."}}) {
    SCOPED_TRACE(c.name);
    // The second case must start like the first: no power row, bit 0x8000 clear, and no audit or
    // call records that would add to the compared lists.
    db.exec("DELETE FROM MMPowerMgmtHost");
    db.exec("UPDATE MMHost SET Attribute = 0x100 WHERE ClientId = 1");
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
    // Answers left from the case before would let the call that is meant to fail succeed.
    db.exec("DELETE FROM PlatformAnswers", {}, mm::db::DbFile::Platform);
    if (c.refreshAnswered) mm::test::answer(Family::CloudPower, "performCloudVMOperations", "", 0, "350");
    if (c.registryAnswered) mm::test::answer(Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "", 0);
    mm::log::Capture capture;
    const auto run = call(kHandler, powerRequest(1, 1, 17));
    EXPECT_NE(run.result, 0);
    // An unset field 1 is the success reply, so the caller learns nothing of the failed call.
    EXPECT_FALSE(read<EVGui::GenericResp>(run.text).isSet(1));
    EXPECT_TRUE(capture.contains(c.line));
    EXPECT_EQ(value("SELECT isEnabled || ',' || ControllerNode FROM MMPowerMgmtHost WHERE HostId = 1"), "1,17");
    // The bit stays set even when the registry request was not taken, because the settings are
    // already committed by then.
    EXPECT_EQ(value("SELECT Attribute FROM MMHost WHERE ClientId = 1"), std::to_string(0x8100));
    EXPECT_EQ(mm::test::auditTexts(db),
              std::vector<std::string>{"5400007a 11/1 550000c3[ma1] 55000637[] 550005f1[] 550005f2[,vc17]"});
    // A call without an answer is recorded as well, so both cases expect both calls in the same
    // order.
    EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{kRefresh, kRegistry}));
  }
}

}  // namespace
