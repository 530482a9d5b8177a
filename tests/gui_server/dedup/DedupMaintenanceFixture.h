// The small database of the deduplication maintenance tests, the builders
// of their requests and the runner that hands them over as the host does:
//   users 1 (administrator), 5 "operator" (rights 4 and 226 on storage
//   policy 10, the storage capability), 6 "viewer" (no right; manage right on
//   media agent 21 only);
//   storage policy 10 "SP1" with copy 11 "Primary", which writes to store 31
//   "store31" (initialised, version 11) through media agent 21; storage
//   policy 40 "Other" with copy 41 and its store 32 "store32";
//   store 31 has partition 71 on media agent 21 (release 16, online) in
//   access path 61 "/ddb/p0"; media agents 22 (release 15) and 23 (release
//   16, offline) host no partition until a case adds one;
//   parameter MMS2_CONFIG_CHECK_USER_MA_RIGHT 0.
// No outside call is answered unless a test configures it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "platform/db/Database.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/RecordingConnection.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/RequestUser.h"
#include "support/TestDb.h"

namespace mm::test::dedupmaint {

constexpr int kAdmin = 1;
constexpr int kOperator = 5;
constexpr int kViewer = 6;
constexpr int kPolicy = 10;
constexpr int kCopy = 11;
constexpr int kOtherPolicy = 40;
constexpr int kOtherCopy = 41;
constexpr int kStore = 31;
constexpr int kOtherStore = 32;
constexpr int kPartition = 71;
constexpr int kMA21 = 21;
constexpr int kMA22 = 22;
constexpr int kMA23 = 23;

constexpr unsigned long long kSyncTask = 0x0c7d6120;
constexpr unsigned long long kOperation = 0x0d51930b;
constexpr unsigned long long kResync = 0x0d9c6d79;
constexpr const char* kProperties = "EvMediaMgr::onMsgSetDedupDatabasePropertiesReq";
constexpr const char* kValidate = "EvMediaMgr::onMsgValidateAndPruneAgedData";
constexpr const char* kPruning = "EvMediaMgr::onMsgInitiatePruningReq";

inline void addMaintenanceRows(TestDb& db) {
  using namespace mm::security;
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, std::to_string(kAdmin)), 0);
  for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{
           {kAdmin, "admin"}, {kOperator, "operator"}, {kViewer, "viewer"}})
    db.insert("SecUsers", {{"UserId", id}, {"UserName", name}});
  for (int right : {kRightDedupRecovery, kRightDedupOperations}) {
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kOperator}, {"RightId", right},
                                  {"EntityCode", kEntityStoragePolicy}, {"EntityId", kPolicy},
                                  {"DomainId", int64_t{kLocalDomionId}}});
  }
  db.insert("SecCapabilities", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kOperator},
                                {"DomainId", int64_t{kLocalDomionId}}, {"Capability", kCapabilityManageStorage}});
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kViewer}, {"RightId", kRightManage},
                                {"EntityCode", kEntityMediaAgent}, {"EntityId", kMA21},
                                {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("archGroup", {{"id", kPolicy}, {"name", std::string("SP1")}, {"defaultCopy", kCopy}});
  db.insert("archGroupCopy", {{"id", kCopy}, {"archGroupId", kPolicy}, {"copy", 1}, {"name", std::string("Primary")}});
  db.insert("archGroup", {{"id", kOtherPolicy}, {"name", std::string("Other")}, {"defaultCopy", kOtherCopy}});
  db.insert("archGroupCopy", {{"id", kOtherCopy}, {"archGroupId", kOtherPolicy}, {"copy", 1},
                              {"name", std::string("Other primary")}});
  const struct {
    int id;
    int release;
    int softState;
  } agents[] = {{kMA21, 16, 1}, {kMA22, 15, 1}, {kMA23, 16, 2}};
  for (const auto& a : agents) {
    const std::string name = "ma" + std::to_string(a.id);
    db.insert("APP_Client", {{"id", a.id}, {"name", name}, {"net_hostname", name + ".example"},
                             {"releaseId", a.release}});
    db.insert("MMHost", {{"ClientId", a.id}, {"MMHostSoftState", a.softState}, {"MMHostEnabled", 1}});
  }
  db.insert("MMDataPath", {{"CopyId", kCopy}, {"HostClientId", kMA21}, {"DataPathId", 1}});
  db.insert("IdxSIDBStore", {{"SIDBStoreId", kStore}, {"SIDBStoreName", std::string("store31")}, {"DomionId", 2},
                             {"FirstBackupTime", 1000}, {"Version", 11}});
  db.insert("archCopySIDBStore", {{"CopyId", kCopy}, {"SIDBStoreId", kStore}, {"DomionId", 2}});
  db.insert("IdxSIDBStore", {{"SIDBStoreId", kOtherStore}, {"SIDBStoreName", std::string("store32")},
                             {"DomionId", 2}, {"FirstBackupTime", 1000}, {"Version", 11}});
  db.insert("archCopySIDBStore", {{"CopyId", kOtherCopy}, {"SIDBStoreId", kOtherStore}, {"DomionId", 2}});
  db.insert("IdxCache", {{"IdxCacheId", 51}, {"IdxCacheType", 2}});
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 61}, {"IdxCacheId", 51}, {"ClientId", kMA21},
                              {"Path", std::string("/ddb/p0")}, {"Enabled", 1}, {"SoftState", 1}});
  db.insert("IdxSIDBSubStore", {{"SIDBStoreId", kStore}, {"SubStoreId", kPartition}, {"domionId", 2},
                                {"IdxCacheId", 51}, {"IdxAccessPathId", 61}, {"ClientId", kMA21},
                                {"FirstBackupTime", 1000}, {"Version", 11}});
  db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_CHECK_USER_MA_RIGHT")}, {"value", 0}});
}

// Adds partition ID of store STORE on media agent CLIENT with STATUS and FLAGS.
inline void addPartition(TestDb& db, int id, int store, int client, int status, int flags, int reconLevel = 0) {
  db.insert("IdxSIDBSubStore", {{"SIDBStoreId", store}, {"SubStoreId", id}, {"domionId", 2}, {"IdxCacheId", 51},
                                {"IdxAccessPathId", 61}, {"ClientId", client}, {"FirstBackupTime", 1000},
                                {"Version", 11}, {"Status", status}, {"flags", flags}, {"ReconLevel", reconLevel},
                                {"MemDbTimeStamp", 77}});
}

// ---- Request texts ----------------------------------------------------------

inline std::string operationText(long long store, long long partition, long long operation) {
  EVGui::IdxSIDBSubStoreOpReq r;
  VLMessageBase* op = r.object(1);
  op->setInt(1, store);
  op->setInt(2, partition);
  op->setInt(8, operation);
  return xml(r);
}

inline std::string resyncText(long long resync) {
  EVGui::SyncActiveDeduplicationEnginesReq r;
  r.setInt(1, resync);
  return xml(r);
}

struct SyncTask {
  std::optional<long long> copyId = kCopy;  // none: no association
  bool subTask = true;                      // a sub-task with job options
  long long storeId = 0;
  std::vector<long long> partitions;
  bool full = false;
  std::string text() const {
    TMMsg::DedupSyncTaskReq r;
    VLMessageBase* task = r.object(2);
    if (copyId) {
      KvEntities::GenericEntity entity;
      entity.setInt(100, *copyId);
      task->list(3)->append(entity);
    }
    if (subTask) {
      TMMsg::SubTaskInfo sub;
      VLMessageBase* options = sub.object(4)->object(3);
      VLMessageBase* dedup = options->object(18);
      dedup->setInt(1, storeId);
      for (long long p : partitions) dedup->numbers(2)->push_back(p);
      options->object(19)->setInt(4, full ? 1 : 0);
      task->list(5)->append(sub);
    }
    return xml(r);
  }
};

struct Properties {
  long long domion = 2;
  long long store = kStore;
  std::string name = "store31";
  long long flags = 0x20000000;
  std::optional<long long> timeZone;
  std::optional<long long> time;
  std::string text() const {
    EVGui::SetDedupDatabasePropertiesReq r;
    VLMessageBase* details = r.object(1);
    details->setInt(1, domion);
    details->setInt(2, store);
    details->setText(3, name);
    details->setInt(22, flags);
    if (timeZone || time) {
      VLMessageBase* delay = details->object(40);
      if (timeZone) delay->setInt(1, *timeZone);
      if (time) delay->setInt(2, *time);
    }
    return xml(r);
  }
};

inline std::string validateText(long long store, long long domion = 2) {
  MediaManager::ValidateAndPruneAgedDataReq r;
  r.setInt(1, store);
  r.setInt(2, domion);
  return xml(r);
}

inline std::string pruningText() { return "<MediaManager_InitiatePruningReq/>"; }

// ---- Running them -----------------------------------------------------------

struct Outcome {
  long long result = 0;  // the dispatcher's or the handler's
  std::string text;      // the answer
  bool failureMarked = false;
};

// TEXT through the dispatcher as request type CODE of USER.
inline Outcome runXml(EvMediaMgr& mgr, unsigned long long code, const std::string& text, int user) {
  mm::net::RecordingSocket socket;
  auto info = std::make_unique<MessageInfo>();
  info->connection = socket.socket;
  setRequestUser(*info, user);
  info->header.sequenceNumber = 7;
  Outcome out;
  out.text = text;
  EvMediaMgr::RequestScope scope(mgr, *info);
  out.result = mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, code, out.text);
  out.failureMarked = mgr.answeredWithFailure();
  return out;
}

// TEXT to the host call HANDLER as USER.
inline Outcome runHostCall(EvMediaMgr& mgr, const char* handler, const std::string& text, int user) {
  const HostCallRun run = callHost(
      mgr, handler, user, [](MessageInfo& info) { info.header.sequenceNumber = 7; }, nullptr, 0, &text);
  Outcome out;
  out.result = run.result;
  out.text = run.text;
  out.failureMarked = run.failureMarked;
  return out;
}

// The error record (code and text) of a reply of class C in field FIELD.
template <class C>
std::pair<long long, std::string> errorOf(const std::string& text, int field) {
  C reply;
  if (reply.unserialize(text) != 0) return {-99, "unreadable: " + text};
  const VLMessageBase* error = reply.findObject(field);
  if (error == nullptr) return {-98, "no error record"};
  return {error->getInt(1), error->getText(2)};
}

// The code and text of a generic response of class C.
template <class C>
std::pair<long long, std::string> genericOf(const std::string& text) {
  C reply;
  if (reply.unserialize(text) != 0) return {-99, "unreadable: " + text};
  return {reply.isSet(1) ? reply.getInt(1) : -98, reply.getText(2)};
}

}  // namespace mm::test::dedupmaint
