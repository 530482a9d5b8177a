// The small database of the media agent views tests and the helpers that
// send their requests.
//
//   users: 1 the administrator (host setting), 2 "operator" (manage media
//   agent 11), 3 "viewer" (no right);
//   client 11 "ma11" (display "MA eleven", description "first agent",
//   operating system "Linux" on "x86:-64", release 16), a media agent, ready;
//   client 12 "ma12", a media agent, disabled;
//   client 13 "client13", no media agent;
//   client 20 "vc20", a virtual client with a proxy (client 30), so a cloud
//   controller for the power management requests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "HostCallFixture.h"
#include "platform/db/Database.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/ScopedBody.h"
#include "support/TestDb.h"

namespace mm::test {

class MediaAgentViewsTest : public DbTest {
 public:
  static constexpr int kAdmin = 1;
  static constexpr int kOperator = 2;
  static constexpr int kViewer = 3;
  static constexpr int kMediaAgent = 11;
  static constexpr int kDisabledMediaAgent = 12;
  static constexpr int kPlainClient = 13;
  static constexpr int kController = 20;

  // The rows above (also the fixture of the fault sweep).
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
    db.insert("simOperatingSystem",
              {{"id", 7}, {"OSId", 4}, {"OSName", std::string("Linux")}, {"HardwareName", std::string("x86:-64")}});
    db.insert("APP_Client", {{"id", kMediaAgent}, {"name", std::string("ma11")},
                             {"net_hostname", std::string("ma11.example.test")},
                             {"displayName", std::string("MA eleven")},
                             {"clientDescription", std::string("first agent")},
                             {"simOperatingSystemId", 7}, {"releaseId", 16}});
    db.insert("APP_Client", {{"id", kDisabledMediaAgent}, {"name", std::string("ma12")},
                             {"net_hostname", std::string("ma12.example.test")},
                             {"displayName", std::string("MA twelve")}});
    db.insert("APP_Client", {{"id", kPlainClient}, {"name", std::string("client13")}});
    db.insert("APP_Client", {{"id", kController}, {"name", std::string("vc20")}});
    db.insert("APP_Client", {{"id", 30}, {"name", std::string("proxy30")}});
    db.insert("App_VirtualClientProxy", {{"virtualClientId", kController}, {"proxyClientId", 30}});
    db.insert("MMHost", {{"ClientId", kMediaAgent}, {"MMHostSoftState", 1}, {"MMHostEnabled", 1}});
    db.insert("MMHost", {{"ClientId", kDisabledMediaAgent}, {"MMHostSoftState", 1}, {"MMHostEnabled", 0}});
  }


 protected:
  void SetUp() override { addRows(db); }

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

  // TEXT read as C; a failure to read it fails the test.
  template <class C>
  static C read(const std::string& text) {
    C message;
    EXPECT_EQ(message.unserialize(text), 0) << text;
    return message;
  }
  // The code and text of the generic response of class C that TEXT must be.
  template <class C = KVGui::GenericResp>
  static std::pair<long long, std::string> failure(const std::string& text) {
    const C answer = read<C>(text);
    return {answer.getInt(1), answer.getText(2)};
  }

  EvMediaMgr mgr;
};

}  // namespace mm::test
