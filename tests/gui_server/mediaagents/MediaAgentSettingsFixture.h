// The small database of the media agent settings tests and the helpers
// that send their requests.
//
//   users: 1 the administrator (host setting), 2 "operator" (manage media
//   agent 1), 3 "viewer" (no right);
//   client 1 "ma1" (description "first agent", network name
//   "ma1.example.test", Linux), a media agent online, attribute 0x100 (a
//   bit no setting touches), 5 reservations; its properties: index
//   retention 15 days, index cache at "/idx", client GUID "guid-1", index
//   configuration GUID "cfg-1";
//   client 2 "ma2", a media agent the operator may not manage;
//   client 17 "vc17", a virtual client with proxy client 30 "proxy30",
//   client 18 "vc18" with proxy client 31 "proxy31", whose power is managed:
//   cloud controllers for the power management settings.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "HostCallFixture.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"

namespace mm::test {

class MediaAgentSettingsTest : public DbTest {
 public:
  static constexpr int kAdmin = 1;
  static constexpr int kOperator = 2;
  static constexpr int kViewer = 3;
  static constexpr int kMediaAgent = 1;
  static constexpr int kOtherMediaAgent = 2;
  static constexpr int kController = 17;
  static constexpr int kManagedController = 18;

  // The rows above (also the fixture of the fault sweeps).
  static void addRows(TestDb& db) {
    using namespace mm::security;
    EXPECT_EQ(mm::db::setHostSetting(kAdministratorSetting, "1"), 0);
    const std::pair<int, const char*> users[] = {{kAdmin, "admin"}, {kOperator, "operator"}, {kViewer, "viewer"}};
    for (const auto& [id, name] : users) db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                  {"PrincipalId", kOperator},
                                  {"RightId", kRightManage},
                                  {"EntityCode", kEntityMediaAgent},
                                  {"EntityId", kMediaAgent},
                                  {"DomainId", int64_t{kLocalDomionId}}});
    db.insert("simOperatingSystem", {{"id", 7}, {"OSId", 4}, {"OSType", 2}, {"OSName", std::string("Linux")},
                                     {"HardwareName", std::string("x86_64")}});
    db.insert("APP_Client", {{"id", kMediaAgent}, {"name", std::string("ma1")},
                             {"net_hostname", std::string("ma1.example.test")},
                             {"clientDescription", std::string("first agent")}, {"simOperatingSystemId", 7}});
    db.insert("APP_Client", {{"id", kOtherMediaAgent}, {"name", std::string("ma2")}});
    db.insert("MMHost", {{"ClientId", kMediaAgent}, {"MMHostSoftState", 1}, {"MMHostEnabled", 1},
                         {"Attribute", 0x100}, {"MaxReservations", 5}});
    db.insert("MMHost", {{"ClientId", kOtherMediaAgent}, {"MMHostSoftState", 1}, {"MMHostEnabled", 1}});
    const std::pair<const char*, const char*> properties[] = {
        {"IdxAgeDays", "15"}, {"IdxCachePath", "/idx"}, {"Guid", "guid-1"}, {"IdxConfigurationGuid", "cfg-1"}};
    for (const auto& [name, value] : properties)
      db.insert("ClientProperty", {{"ClientId", kMediaAgent}, {"Name", std::string(name)}, {"Value", std::string(value)}});
    const std::pair<int, const char*> controllers[] = {
        {kController, "vc17"}, {kManagedController, "vc18"}, {30, "proxy30"}, {31, "proxy31"}};
    for (const auto& [id, name] : controllers) db.insert("APP_Client", {{"id", id}, {"name", std::string(name)}});
    db.insert("App_VirtualClientProxy", {{"virtualClientId", kController}, {"proxyClientId", 30}});
    db.insert("App_VirtualClientProxy", {{"virtualClientId", kManagedController}, {"proxyClientId", 31}});
    db.insert("MMPowerMgmtHost", {{"HostId", 31}, {"isEnabled", 1}, {"Flags", 0x400}});
  }

  // A running job JOBID on ma1.
  static void runningJob(TestDb& db, int jobId) {
    db.insert("JMJobInfo", {{"jobId", jobId}, {"domionId", 2}, {"opType", 3}, {"state", 1},
                            {"shortMediaAgent", std::string("ma1")}});
  }
  // Makes every write of TABLE fail (the layer's error, as a failing
  // statement gives it).
  static void refuseWrites(TestDb& db, const std::string& table, const std::string& when = "1") {
    for (const char* event : {"INSERT", "UPDATE"}) {
      db.exec("CREATE TRIGGER refuse_" + table + "_" + event + " BEFORE " + event + " ON " + table + " WHEN " + when +
              " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    }
  }

 protected:
  void SetUp() override { addRows(db); }

 public:
  // The answer of the XML dispatcher to MESSAGE sent as request type CODE by
  // USER.
  std::string dispatch(unsigned long long code, const VLMessageBase& message, int user = kAdmin) {
    std::string text = xml(message);
    dispatchXml(mgr, code, user, text);
    return text;
  }
  // The answer of the host call HANDLER to MESSAGE sent by USER.
  HostCallRun call(const char* handler, const VLMessageBase& message, int user = kAdmin) {
    const std::string text = xml(message);
    return callHost(mgr, handler, user, [](MessageInfo&) {}, nullptr, 0, &text);
  }
  // The binary host call HANDLER with parameter words WORDS (word 1 first).
  HostCallRun callWords(const char* handler, std::vector<unsigned int> words, int user = kAdmin) {
    return callHost(mgr, handler, user, [&](MessageInfo& info) {
      for (size_t i = 0; i < words.size(); ++i) info.setParameterWord(i + 1, words[i]);
    });
  }

  // TEXT read as C; a failure to read it fails the test.
  template <class C>
  static C read(const std::string& text) {
    C message;
    EXPECT_EQ(message.unserialize(text), 0) << text;
    return message;
  }

  // A settings request for media agent ID named NAME: SETTINGS fills its
  // properties, DESCRIPTION (when given) is field 4.
  static App::SetMediaAgentPropertiesReq settingsRequest(const std::function<void(App::MediaAgentProperties&)>& settings,
                                                         std::optional<std::string> description = std::nullopt,
                                                         long long id = kMediaAgent, const char* name = "ma1") {
    KvEntities::MediaAgentEntity entity;
    entity.setInt(0, id);
    entity.setText(1, name);
    App::MediaAgentInfo info;
    info.setObject(1, entity);
    if (description) info.setText(4, *description);
    App::MediaAgentProperties properties;
    if (settings) settings(properties);
    info.setObject(10, properties);
    App::SetMediaAgentPropertiesReq request;
    request.setObject(1, info);
    return request;
  }
  static App::PathInfo path(const std::string& text) {
    App::PathInfo p;
    p.setText(1, text);
    return p;
  }

  // A value of one row: the first column of SQL as text.
  std::string value(const std::string& sql) {
    const auto r = db.exec(sql);
    return r.rows.empty() ? std::string("<none>") : mm::db::asText(r.rows[0][0]);
  }
  std::string property(const char* name) {
    return value(std::string("SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = '") + name + "'");
  }

  EvMediaMgr mgr;
};

}  // namespace mm::test
