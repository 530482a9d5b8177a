// A small fixture for the data interface pair requests: three clients, a
// client group, users with and without rights (the central server's, every
// client's, some clients', none), pipelines as rows, and request builders
// for the binary and XML forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"

namespace mm::test::pairs {

constexpr int kAdmin = 1;     // manages the central server and every client
constexpr int kOperator = 2;  // manages clients 1 and 2 only
constexpr int kViewer = 3;    // no right
constexpr int kClient2Only = 26;  // manages client 2 only
constexpr int kEveryClient = 27;  // manages every client, not the central server
constexpr int kGroup = 7;     // client group "Proxies"

inline void addRows(TestDb& db) {
  for (auto [id, name, host] : {std::tuple{1, "ma1", "ma1.example.test"}, std::tuple{2, "ma2", "ma2.example.test"},
                                std::tuple{3, "client3", "client3.example.test"}}) {
    db.insert("APP_Client", {{"id", id}, {"name", std::string(name)}, {"net_hostname", std::string(host)}});
  }
  db.insert("APP_ClientGroup", {{"id", kGroup}, {"name", std::string("Proxies")}});
  for (auto [id, name] : {std::pair{kAdmin, "admin"}, std::pair{kOperator, "operator"}, std::pair{kViewer, "viewer"},
                          std::pair{kClient2Only, "client2"}, std::pair{kEveryClient, "everyclient"}})
    db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  db.insert("SecCapabilities", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kAdmin},
                                {"DomainId", mm::security::kLocalDomionId},
                                {"Capability", mm::security::kCapabilityManageStorage}});
  // The operator manages clients 1 and 2, user 26 client 2, the
  // administrator and user 27 every client (entity 0: the whole domain).
  for (auto [user, client] : {std::pair{kAdmin, 0}, std::pair{kOperator, 1}, std::pair{kOperator, 2},
                              std::pair{kClient2Only, 2}, std::pair{kEveryClient, 0}}) {
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", user},
                                  {"RightId", mm::security::kRightManage}, {"EntityCode", mm::security::kEntityClient},
                                  {"EntityId", client}, {"DomainId", mm::security::kLocalDomionId}});
  }
}

// One stored pipeline.
struct Pipe {
  int src = 0;
  int dest = 0;
  int srcGroup = 0;
  int destGroup = 0;
  std::string srcInterface;
  std::string destInterface;
  int status = 0;
};

inline void addPipes(TestDb& db, const std::vector<Pipe>& pipes) {
  for (const Pipe& p : pipes) {
    db.insert("archPipeline", {{"srcClientId", p.src}, {"destClientId", p.dest}, {"srcClientGroupId", p.srcGroup},
                               {"destClientGroupId", p.destGroup}, {"srcInterface", p.srcInterface},
                               {"destInterface", p.destInterface}, {"status", p.status}});
  }
}

// The stored pipelines as "src/srcGroup:srcInterface-dest/destGroup:destInterface=status", in id order.
inline std::vector<std::string> pipes(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& r : db.rows("SELECT srcClientId, srcClientGroupId, srcInterface, destClientId, destClientGroupId, "
                               "destInterface, status FROM archPipeline ORDER BY pipelineId")) {
    out.push_back(mm::db::asText(r[0]) + "/" + mm::db::asText(r[1]) + ":" + mm::db::asText(r[2]) + "-" +
                  mm::db::asText(r[3]) + "/" + mm::db::asText(r[4]) + ":" + mm::db::asText(r[5]) + "=" +
                  mm::db::asText(r[6]));
  }
  return out;
}

// A pair element of the binary requests (8336 source, 8337 destination).
inline Element end(uint32_t type, uint32_t clientId, uint32_t status, uint32_t groupId, const std::string& name) {
  return {type, words({0, static_cast<int>(clientId), static_cast<int>(status), static_cast<int>(groupId)}) + name +
                    '\0'};
}
inline Element applyPairs() { return {2052, ""}; }

// One pair of the XML requests.
struct XmlPair {
  int64_t src = 0;
  std::string srcName;
  int64_t dest = 0;
  std::string destName;
  int srcGroup = 0;
  int status = 0;
  int destGroup = 0;
};

inline EVGui::ArchPipeLineInfo pairInfo(const XmlPair& p) {
  EVGui::ArchPipeLineInfo info;
  info.object(1)->setInt(1, p.src);
  info.object(1)->setText(2, p.srcName);
  info.object(2)->setInt(1, p.dest);
  info.object(2)->setText(2, p.destName);
  info.setInt(3, p.srcGroup);
  info.setInt(4, p.status);
  info.setInt(5, p.destGroup);
  return info;
}

// The text of a change request of OPERATION on PAIRS, its header naming
// HEADERUSER (0: no header).
inline std::string changeText(int operation, const std::vector<EVGui::ArchPipeLineInfo>& pairs, int headerUser = 0) {
  EVGui::SetArchPipeLineListForClientReq request;
  if (headerUser != 0) request.object(0)->object(1)->setInt(0, headerUser);
  MessageList* list = request.list(1);
  for (const auto& p : pairs) list->append(p);
  request.setInt(2, operation);
  return xml(request);
}
inline std::string changeText(int operation, const std::vector<XmlPair>& pairs, int headerUser = 0) {
  std::vector<EVGui::ArchPipeLineInfo> infos;
  for (const XmlPair& p : pairs) infos.push_back(pairInfo(p));
  return changeText(operation, infos, headerUser);
}

// A generic response as "CODE TEXT".
inline std::string genericOf(const std::string& text) {
  KVGui::GenericResp reply;
  if (reply.unserialize(text) != 0) return "not a generic response: " + text;
  return std::to_string(reply.getInt(1)) + " " + reply.getText(2);
}

// The pairs of a list reply as "src:name-dest:name g3 s4 g5".
inline std::vector<std::string> listOf(const std::string& text) {
  EVGui::GetArchPipeLineListForClientResp reply;
  if (reply.unserialize(text) != 0) return {"not a list: " + text};
  std::vector<std::string> out;
  if (const MessageList* list = reply.findList(1)) {
    for (const VLMessageBase& p : *list) {
      out.push_back(std::to_string(p.findObject(1)->getInt(1)) + ":" + p.findObject(1)->getText(2) + "-" +
                    std::to_string(p.findObject(2)->getInt(1)) + ":" + p.findObject(2)->getText(2) + " g" +
                    std::to_string(p.getInt(3)) + " s" + std::to_string(p.getInt(4)) + " g" +
                    std::to_string(p.getInt(5)));
    }
  }
  return out;
}

}  // namespace mm::test::pairs
