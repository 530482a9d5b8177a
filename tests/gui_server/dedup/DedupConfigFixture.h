// The small database of the deduplication configuration tests, the builder
// of their requests and the helpers that run them as the host does:
//   users 1 (administrator), 5 "operator" (right 226 on storage policy 10;
//   manages media agents 21 and 22, where its partitions may go),
//   6 "viewer" (no right; manage right on media agent 21 only);
//   storage policy 10 "SP1" with copies 11 "Primary" (its default copy) and
//   12 "Secondary"; storage policy 40 "Other" with copy 41;
//   media agents 21 "ma21" (release 14, Linux: its paths lose their
//   trailing '/'), 22 "ma22" (release 13, Windows) and 23 "ma23" (release
//   12), each installed in "/opt/ma<id>" (media agent platform 2), copy 11
//   writing through media agent 21 (a data path);
//   store 31 of copy 11 (one partition on ma21 in "/ddb/p0", not in
//   maintenance) and store 32 of copy 41;
//   parameter MMCONFIG_ALLOW_DDB_EXPANSION 1, MMS2_CONFIG_CHECK_USER_MA_RIGHT 0.
// Nothing answers an outside call unless a test configures it
// (answerTheTools makes every media agent label its folders).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "platform/db/Database.h"
#include "platform/effects/Family.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/RecordingConnection.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/RequestUser.h"
#include "support/TestDb.h"

namespace mm::test::dedup {

constexpr unsigned long long kTypeCode = 0x0dd827c5;
constexpr int kAdmin = 1;
constexpr int kOperator = 5;
constexpr int kViewer = 6;
constexpr int kPolicy = 10;
constexpr int kDefaultCopy = 11;
constexpr int kSecondCopy = 12;
constexpr int kOtherPolicy = 40;
constexpr int kOtherCopy = 41;
constexpr int kMA21 = 21;
constexpr int kMA22 = 22;
constexpr int kMA23 = 23;
constexpr int kStore = 31;
constexpr int kOtherStore = 32;
constexpr unsigned int kNoLabelYet = 0x23000180;

inline void addDedupRows(TestDb& db) {
  using namespace mm::security;
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, std::to_string(kAdmin)), 0);
  db.insert("SecUsers", {{"UserId", kAdmin}, {"UserName", std::string("admin")}});
  db.insert("SecUsers", {{"UserId", kOperator}, {"UserName", std::string("operator")}});
  db.insert("SecUsers", {{"UserId", kViewer}, {"UserName", std::string("viewer")}});
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kOperator},
                                {"RightId", kRightDedupOperations}, {"EntityCode", kEntityStoragePolicy},
                                {"EntityId", kPolicy}, {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kViewer},
                                {"RightId", kRightManage}, {"EntityCode", kEntityMediaAgent},
                                {"EntityId", kMA21}, {"DomainId", int64_t{kLocalDomionId}}});
  for (const int agent : {kMA21, kMA22})
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kOperator},
                                  {"RightId", kRightManage}, {"EntityCode", kEntityMediaAgent},
                                  {"EntityId", agent}, {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("archGroup", {{"id", kPolicy}, {"name", std::string("SP1")}, {"defaultCopy", kDefaultCopy}});
  db.insert("archGroupCopy", {{"id", kDefaultCopy}, {"archGroupId", kPolicy}, {"copy", 1},
                              {"name", std::string("Primary")}, {"SIDBStoreId", kStore}});
  db.insert("archGroupCopy", {{"id", kSecondCopy}, {"archGroupId", kPolicy}, {"copy", 2},
                              {"name", std::string("Secondary")}});
  db.insert("archGroup", {{"id", kOtherPolicy}, {"name", std::string("Other")}, {"defaultCopy", kOtherCopy}});
  db.insert("archGroupCopy", {{"id", kOtherCopy}, {"archGroupId", kOtherPolicy}, {"copy", 1},
                              {"name", std::string("Other primary")}, {"SIDBStoreId", kOtherStore}});
  db.insert("simOperatingSystem", {{"id", 3}, {"OSId", 6}, {"OSName", std::string("Linux")}});
  db.insert("simOperatingSystem", {{"id", 4}, {"OSId", 2}, {"OSName", std::string("Windows")}});
  const struct {
    int id;
    int release;
    int os;
  } agents[] = {{kMA21, 14, 3}, {kMA22, 13, 4}, {kMA23, 12, 4}};
  for (const auto& a : agents) {
    const std::string name = "ma" + std::to_string(a.id);
    db.insert("APP_Client", {{"id", a.id}, {"name", name}, {"net_hostname", name + ".example"},
                             {"releaseId", a.release}, {"simOperatingSystemId", a.os}});
    db.insert("MMHost", {{"ClientId", a.id}, {"MMHostSoftState", 1}, {"MMHostEnabled", 1}});
    db.insert("APP_Platform", {{"clientId", a.id}, {"platformType", 2}, {"install_dir", "/opt/" + name}});
  }
  db.insert("MMDataPath", {{"CopyId", kDefaultCopy}, {"HostClientId", kMA21}, {"DataPathId", 1}});
  db.insert("IdxSIDBStore", {{"SIDBStoreId", kStore}, {"SIDBStoreName", std::string("store31")}, {"DomionId", 2},
                             {"FirstBackupTime", 1000}, {"Version", 3}});
  db.insert("archCopySIDBStore", {{"CopyId", kDefaultCopy}, {"SIDBStoreId", kStore}, {"DomionId", 2}});
  db.insert("IdxCache", {{"IdxCacheId", 51}, {"IdxCacheType", 2}});
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 61}, {"IdxCacheId", 51}, {"ClientId", kMA21},
                              {"Path", std::string("/ddb/p0")}, {"Enabled", 1}, {"SoftState", 1}});
  db.insert("IdxSIDBSubStore", {{"SIDBStoreId", kStore}, {"SubStoreId", 71}, {"domionId", 2}, {"IdxCacheId", 51},
                                {"IdxAccessPathId", 61}, {"ClientId", kMA21}, {"FirstBackupTime", 1000}});
  db.insert("IdxSIDBStoreState", {{"SIDBStoreId", kStore}, {"UnderMaintenance", 0}});
  db.insert("IdxSIDBStore", {{"SIDBStoreId", kOtherStore}, {"SIDBStoreName", std::string("store32")},
                             {"DomionId", 2}, {"Version", 3}});
  db.insert("archCopySIDBStore", {{"CopyId", kOtherCopy}, {"SIDBStoreId", kOtherStore}, {"DomionId", 2}});
  db.insert("MMConfigs", {{"name", std::string("MMCONFIG_ALLOW_DDB_EXPANSION")}, {"value", 1}});
  db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_CHECK_USER_MA_RIGHT")}, {"value", 0}});
}

// Every media agent answers getcacheid "no label yet" and writes its
// label; the store's engines stop.
inline void answerTheTools() {
  for (const char* agent : {"ma21", "ma22", "ma23"}) {
    answer(mm::effects::Family::MoveDir, "getcacheid", agent, static_cast<int>(kNoLabelYet));
    for (const char* word : {"", "updateicl", "overwriteicl"}) answer(mm::effects::Family::MoveDir, word, agent, 0);
  }
  answer(mm::effects::Family::DedupEngine, "StopByEngineId", "", 0);
}

// One media agent record of a request.
struct Agent {
  long long id = 0;
  std::string name;
  std::vector<std::string> paths;  // one partition per path
  std::string snapshotVolume;
  std::string dataInterface;
};

// One data-path media agent of a request (field 10).
struct DataPath {
  long long id = 0;
  std::string name;
};

struct Request {
  long long code = 1;
  long long copyId = kSecondCopy;
  long long domionId = 2;
  long long storeId = 0;
  long long storeFlags = 0;
  long long diskPerformance = 0;
  std::vector<Agent> agents;
  std::vector<DataPath> dataPaths;

  std::string text() const {
    EVGui::ParallelDedupConfigReq r;
    r.setInt(2, domionId);
    r.setInt(3, copyId);
    r.setInt(5, code);
    r.setInt(7, diskPerformance);
    VLMessageBase* store = r.object(8);
    store->setInt(1, storeId);
    store->setText(2, "new store");
    store->setInt(36, storeFlags);
    MessageList* list = r.object(9)->list(2);
    for (const Agent& a : agents) {
      EVGui::SIDBMAInfo agent;
      agent.object(1)->setInt(1, a.id);
      agent.object(1)->setText(2, a.name);
      if (!a.snapshotVolume.empty()) agent.setText(2, a.snapshotVolume);
      if (!a.dataInterface.empty()) agent.setText(7, a.dataInterface);
      for (const std::string& path : a.paths) {
        EVGui::SubStoreInfo partition;
        partition.object(2)->setText(8, path);
        agent.list(6)->append(partition);
      }
      list->append(agent);
    }
    for (const DataPath& d : dataPaths) {
      App::DataInterface side;
      side.object(6)->setInt(0, d.id);
      side.object(6)->setText(1, d.name);
      r.list(10)->append(side);
    }
    std::string out;
    EXPECT_EQ(r.serialize(out), 0);
    return out;
  }
};

// A store add for copy 12 on media agent 21 with one partition per path.
inline Request storeAdd(std::vector<std::string> paths = {"/ddb/new"}) {
  Request r;
  r.agents.push_back({kMA21, "ma21", std::move(paths), "", ""});
  return r;
}

// A partition add to store 31 of copy 11 on media agent 21.
inline Request partitionAdd(std::vector<std::string> paths = {"/ddb/p1"}) {
  Request r;
  r.code = 15;
  r.copyId = kDefaultCopy;
  r.storeId = kStore;
  r.agents.push_back({kMA21, "ma21", std::move(paths), "", ""});
  return r;
}

// One partition named in the configuration record, with the thresholds
// requested for its index cache.
struct PartitionThresholds {
  long long agent = kMA21;
  long long partition = 71;
  long long cache = 51;
  long long threshold = 0;
  long long warning = 0;
};

// A store update (code 3) of store 31 of copy 11 that changes nothing but
// what a test sets.
struct UpdateRequest {
  long long code = 3;
  long long copyId = kDefaultCopy;
  long long storeId = kStore;
  std::string name;
  long long flags = 0;
  long long extended = 0;
  long long ddbLimitStamp = 0;
  long long retries = 0;
  long long timeZone = 0;
  long long delayTime = 0;
  std::vector<PartitionThresholds> partitions;
  bool agentWithoutPartitions = false;

  std::string text() const {
    EVGui::ParallelDedupConfigReq r;
    r.setInt(2, 2);
    r.setInt(3, copyId);
    r.setInt(5, code);
    VLMessageBase* store = r.object(8);
    store->setInt(1, storeId);
    store->setInt(10, 2);
    if (!name.empty()) store->setText(2, name);
    store->setInt(36, flags);
    store->setInt(82, extended);
    store->setInt(68, ddbLimitStamp);
    store->setInt(69, retries);
    store->object(81)->setInt(1, timeZone);
    store->object(81)->setInt(2, delayTime);
    MessageList* agents = r.object(9)->list(2);
    for (const PartitionThresholds& p : partitions) {
      EVGui::SIDBMAInfo agent;
      agent.object(1)->setInt(1, p.agent);
      EVGui::SubStoreInfo partition;
      partition.setInt(1, p.partition);
      partition.object(2)->setInt(2, p.cache);
      partition.setInt(6, p.threshold);
      partition.setInt(7, p.warning);
      agent.list(6)->append(partition);
      agents->append(agent);
    }
    if (agentWithoutPartitions) {
      EVGui::SIDBMAInfo agent;
      agent.object(1)->setInt(1, kMA22);
      agents->append(agent);
    }
    std::string out;
    EXPECT_EQ(r.serialize(out), 0);
    return out;
  }
};

// What one request gave back.
struct Reply {
  long long result = 0;
  std::string text;
  bool parsed = false;
  bool hasError = false;
  long long code = -1;  // the error record's code
  std::string reason;   // and text
  bool failureMarked = false;
};

// Runs TEXT through the dispatcher as USER, as the host does.
inline Reply run(EvMediaMgr& mgr, const std::string& text, int user = kAdmin) {
  mm::net::RecordingSocket socket;
  auto info = std::make_unique<MessageInfo>();
  info->connection = socket.socket;
  setRequestUser(*info, user);
  info->header.sequenceNumber = 7;
  Reply reply;
  reply.text = text;
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    reply.result = mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, kTypeCode, reply.text);
    reply.failureMarked = mgr.answeredWithFailure();
  }
  EVGui::ParallelDedupConfigResp answer;
  reply.parsed = answer.unserialize(reply.text) == 0;
  if (const VLMessageBase* error = reply.parsed ? answer.findObject(2) : nullptr) {
    reply.hasError = true;
    reply.code = error->getInt(1);
    reply.reason = error->getText(2);
  }
  return reply;
}

// The "result" column of each recorded call of FAMILY ("answered",
// "refused", "not reachable", ...).
inline std::vector<std::string> callResults(TestDb& db, const char* family) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT result FROM PlatformRequests WHERE family = ?1 ORDER BY id",
                                 {std::string(family)}, mm::db::DbFile::Platform))
    out.push_back(mm::db::asText(row[0]));
  return out;
}

// The words of each recorded MoveDir call after the program name, joined
// by blanks: "-op getcacheid -dst /ddb/new".  MADE: only the calls that
// went out (a call a stopped request no longer makes is recorded refused).
inline std::vector<std::string> moveDirCommands(TestDb& db, bool made = false) {
  std::vector<std::string> out;
  for (const nlohmann::json& args : callArguments(db, made)) {
    if (args.size() < 2 || args[1] != "MoveDir") continue;
    std::string line;
    for (size_t i = 2; i < args.size(); ++i) line += (i > 2 ? " " : "") + args[i].get<std::string>();
    out.push_back(line);
  }
  return out;
}

}  // namespace mm::test::dedup
