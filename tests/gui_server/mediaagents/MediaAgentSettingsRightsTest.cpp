// The rights of every change of the media agent settings area, and the
// fault sweeps of their write paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MediaAgentSettingsFixture.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/effects/Family.h"
#include "support/FaultSweep.h"

namespace {

using mm::effects::Family;
using mm::request::locText;
using mm::test::MediaAgentSettingsTest;
using mm::test::Snapshot;
using mm::test::TestDb;

App::SetMediaAgentPropertiesReq settingsChange(long long mediaAgent, const char* name) {
  KvEntities::MediaAgentEntity entity;
  entity.setInt(0, mediaAgent);
  entity.setText(1, name);
  App::MediaAgentProperties properties;
  properties.setInt(1, 0);
  properties.setInt(6, 30);
  properties.setInt(7, 9);
  App::MediaAgentInfo info;
  info.setObject(1, entity);
  info.setText(4, "second agent");
  info.setObject(10, properties);
  App::SetMediaAgentPropertiesReq request;
  request.setObject(1, info);
  return request;
}

App::UpdateNFSCacheInformationReq nfsChange(long long mediaAgent) {
  KvEntities::MediaAgentEntity entity;
  entity.setInt(0, mediaAgent);
  App::NFSCacheInformation settings;
  settings.setObject(1, entity);
  settings.setInt(2, 1);
  settings.setText(4, "/nfs2");
  App::UpdateNFSCacheInformationReq request;
  request.setObject(1, settings);
  return request;
}

EVGui::SetCloudVMManagementInfoReq powerChange(long long host) {
  KvEntities::ClientEntity chosen;
  chosen.setInt(0, 17);
  App::CloudVMPowerManagementInfo state;
  state.setInt(1, 1);
  state.setObject(4, chosen);
  EVGui::SetCloudVMManagementInfoReq request;
  request.setInt(1, host);
  request.setObject(4, state);
  request.setInt(5, 1);
  return request;
}

// The error code of the App generic response in FIELD of an answer of
// class C (-99 when it does not read).
template <class C>
long long statusOf(const std::string& text, int field) {
  C answer;
  if (answer.unserialize(text) != 0 || answer.findObject(field) == nullptr) return -99;
  return answer.findObject(field)->getInt(1);
}

class MediaAgentSettingsRights : public MediaAgentSettingsTest {
 protected:
  void everyAnswerConfigured() {
    mm::test::answer(Family::CloudPower, "performCloudVMOperations", "", 0, "350");
    mm::test::answer(Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "", 0);
    mm::test::answer(Family::RemoteService, "DeconfigureAgent", "", 0);
    for (const char* step : {"Attach_RemoteDLL", "SendXDRMessage"}) mm::test::answer(Family::RemoteService, step, "", 0);
    mm::test::answer(Family::RemoteService, "ReceiveXDRMessage", "", 0, "0x0e000918 00000000");
  }
};

TEST_F(MediaAgentSettingsRights, UsersWithoutTheRightAreRefusedAndLeaveNothing) {
  struct Case {
    const char* name;
    int user;
    std::function<bool(MediaAgentSettingsRights&)> refused;  // sends the request; true when it was refused
  };
  const Case cases[] = {
      {"settings, viewer", kViewer,
       [](MediaAgentSettingsRights& t) {
         const std::string text = t.dispatch(0x1e2fe3c8, settingsChange(1, "ma1"), kViewer);
         return statusOf<App::SetMediaAgentPropertiesResp>(text, 2) == -1;
       }},
      {"settings of ma2, operator", kOperator,
       [](MediaAgentSettingsRights& t) {
         const std::string text = t.dispatch(0x1e2fe3c8, settingsChange(2, "ma2"), kOperator);
         return statusOf<App::SetMediaAgentPropertiesResp>(text, 2) == -1;
       }},
      {"NFS cache, viewer", kViewer,
       [](MediaAgentSettingsRights& t) {
         const std::string text = t.dispatch(0x1e38c282, nfsChange(1), kViewer);
         return statusOf<App::UpdateNFSCacheInformationResp>(text, 1) == -1;
       }},
      {"cloud VM settings, viewer", kViewer,
       [](MediaAgentSettingsRights& t) {
         const auto run = t.call("EvMediaMgr::onMsgSetCloudVMManagementInfoReq", powerChange(1), kViewer);
         EVGui::GenericResp answer;
         return run.result == 0 && answer.unserialize(run.text) == 0 && answer.getInt(1) == -1 &&
                answer.getText(2) == locText(0x23000c4f, 0, "viewer");
       }},
      {"file-system agent, viewer", kViewer,
       [](MediaAgentSettingsRights& t) {
         const auto run = t.callWords("EvMediaMgr::createFSAgentOnMA", {1, 0, 0}, kViewer);
         return run.result == 0 && run.replies.size() == 1;
       }},
      {"entity extraction wake-up, viewer", kViewer,
       [](MediaAgentSettingsRights& t) {
         return t.callWords("EvMediaMgr::doEEWakeup", {1}, kViewer).result == -1;
       }},
  };
  everyAnswerConfigured();
  const auto before = db.committedRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.refused(*this));
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  }
  // The operator may change ma1's settings.
  const std::string text = dispatch(0x1e2fe3c8, settingsChange(1, "ma1"), kOperator);
  EXPECT_EQ(statusOf<App::SetMediaAgentPropertiesResp>(text, 2), 0) << text;
}

// Sweeps of the writing paths.  A run answered as a failure leaves the rows
// and records of its last commit point (an outside call); one answered as
// a success exactly the served run's.

void fixtureRows(TestDb& db) { MediaAgentSettingsTest::addRows(db); }

// True when TEXT is a generic error response: the request's failure as the
// frame answers it when the request's writes could not be kept.
bool frameFailure(const std::string& text) { return mm::xmlfailure::isGenericError(text, nullptr, nullptr); }

// A move whose job could not be made wakes the jobs it stopped again:
// calls of the failure exit.
bool wakeUpCall(const std::string& table, const std::string& row) {
  return table == "platform.PlatformRequests" && row.find("|ResetNonresumableFlagAndWakeup|") != std::string::npos;
}

TEST(MediaAgentSettingsSweep, SettingsInOneTransaction) {
  mm::test::SweepRequest request;
  request.typeCode = 0x1e2fe3c8;
  request.text = mm::test::xml(settingsChange(1, "ma1"));
  request.userId = MediaAgentSettingsTest::kOperator;
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    return frameFailure(reply.text) || statusOf<App::SetMediaAgentPropertiesResp>(reply.text, 2) == -1;
  };
  // A stored value that cannot be read only fails the request where the
  // change or its record depends on it.
  checks.absorbed = [](const mm::test::SweepReply& reply, const Snapshot&, const Snapshot&, const Snapshot&) {
    return statusOf<App::SetMediaAgentPropertiesResp>(reply.text, 2) == 0;
  };
  const auto count = mm::test::faultSweep({{}, fixtureRows}, request, checks);
  EXPECT_EQ(count.commits, 1);
}

TEST(MediaAgentSettingsSweep, IndexCacheMoveAfterTheCommit) {
  mm::test::SweepRequest request;
  request.typeCode = 0x1e2fe3c8;
  App::MediaAgentProperties properties;
  App::PathInfo path;
  path.setText(1, "/idx2");
  properties.setObject(10, path);
  KvEntities::MediaAgentEntity entity;
  entity.setInt(0, 1);
  entity.setText(1, "ma1");
  App::MediaAgentInfo info;
  info.setObject(1, entity);
  info.setObject(10, properties);
  App::SetMediaAgentPropertiesReq settings;
  settings.setObject(1, info);
  request.text = mm::test::xml(settings);
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    return frameFailure(reply.text) || statusOf<App::SetMediaAgentPropertiesResp>(reply.text, 2) == -1;
  };
  checks.failureRecord = wakeUpCall;
  // The job's rows carry the clock's times: compared by their ids.
  checks.normalize = [](Snapshot snapshot) {
    for (const char* table : {"Tasks", "JMJobInfo", "JMAdminJobInfoTable"}) {
      for (std::string& row : snapshot[table]) row = row.substr(0, row.find('|'));
    }
    return snapshot;
  };
  checks.throwFromCalls = true;
  mm::test::faultSweep({{}, [](TestDb& db) {
                          fixtureRows(db);
                          MediaAgentSettingsTest::runningJob(db, 41);
                          mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
                          mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
                        }},
                       request, checks);
}

TEST(MediaAgentSettingsSweep, NfsCacheChangeWithItsWorkQueueRequest) {
  mm::test::SweepRequest request;
  request.typeCode = 0x1e38c282;
  request.text = mm::test::xml(nfsChange(1));
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    return frameFailure(reply.text) || statusOf<App::UpdateNFSCacheInformationResp>(reply.text, 1) == -1;
  };
  // The work-queue row holds the time it was made: compared without it.
  checks.normalize = [](Snapshot snapshot) {
    for (std::string& row : snapshot["WorkQueue"]) row = row.substr(0, row.rfind('|'));
    return snapshot;
  };
  mm::test::faultSweep({{}, fixtureRows}, request, checks);
}

TEST(MediaAgentSettingsSweep, PowerSettings) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgSetCloudVMManagementInfoReq";
  request.text = mm::test::xml(powerChange(1));
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    EVGui::GenericResp answer;
    return reply.result == 0 || reply.text.empty() || (answer.unserialize(reply.text) == 0 && answer.getInt(1) != 0);
  };
  // The update time is the database's clock: masked.
  checks.normalize = [](Snapshot snapshot) {
    for (std::string& row : snapshot["MMPowerMgmtHost"]) {
      const size_t first = row.find('|');
      const size_t second = row.find('|', first + 1);
      const size_t third = row.find('|', second + 1);
      if (third != std::string::npos) row.replace(second + 1, third - second - 1, "T");
    }
    return snapshot;
  };
  checks.throwFromCalls = true;
  mm::test::faultSweep({{}, [](TestDb& db) {
                          fixtureRows(db);
                          db.insert("MMPowerMgmtHost", {{"HostId", 1}, {"ClientGroupId", 4}});
                          mm::test::answer(Family::CloudPower, "performCloudVMOperations", "", 0, "350");
                          mm::test::answer(Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "", 0);
                        }},
                       request, checks);
}

TEST(MediaAgentSettingsSweep, FileSystemAgentCreation) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::createFSAgentOnMA";
  request.binary = [](MessageInfo& info) { info.setParameterWord(1, 1); };
  mm::test::SweepChecks checks;
  // A failure: the entry's result 0, or the frame's plain reply of failure
  // when a commit of the request undid what it did.
  checks.failed = [](const mm::test::SweepReply& reply) {
    if (reply.result == 0) return true;
    for (const mm::net::DecodedReply& r : reply.replies) {
      const auto* success = r.find(mm::net::kPlainSuccessElement);
      if (r.replyType == mm::net::kPlainReplyType && success != nullptr && success->i32() == 0) return true;
    }
    return false;
  };
  // A failed look-up of the client's agents reads as "none": the creation
  // then goes on, and the run ends as the one without faults did.
  checks.absorbed = [](const mm::test::SweepReply& reply, const Snapshot&, const Snapshot&, const Snapshot&) {
    return reply.result == 1;
  };
  checks.throwFromCalls = true;
  mm::test::faultSweep({{}, [](TestDb& db) {
                          fixtureRows(db);
                          mm::test::answer(Family::RemoteService, "DeconfigureAgent", "", 0);
                        }},
                       request, checks);
}

}  // namespace
