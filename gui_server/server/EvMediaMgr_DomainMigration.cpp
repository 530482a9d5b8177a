// The domain migration area: this central server hands parts of its storage
// configuration to the remote central server of another domain.  It lists
// the remote central servers it knows, fetches a domain's tree, question
// document or client list from its remote central server (kept as domain
// properties), shares media agents and clients with a remote central server
// (audited), checks that one can be reached, names the folder of export
// files, and exchanges one XML message with a remote media manager service.
//
// Rights: sharing a media agent or client and keeping a fetched document as
// a domain property change this central server's storage configuration:
// both need the right to manage it (the storage guard, its alert on a
// refusal), asked before anything is sent or written; a refusal answers the
// handler's failure form.  The other handlers change nothing.
//
// A remote central server named by a request is accepted only when its host
// part is a known one (a row of YDM_GRCGetRemoteCentorList): anything else is
// refused, with a log line, before any call leaves.  Ids and message types
// that do not fit 32 bits are refused, never cut.  Every remote call goes
// through the platform's clients (ODSYDMClientForRemoteCT, CKvNetwork) and
// so through platform/effects.  No handler keeps state between calls.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <strings.h>

#include "Db/Proc/YDMReadQuestionFileXML.h"
#include "Db/Proc/YDM_GRCGetRemoteCentorList.h"
#include "Db/Tbl/APP_Domion.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/clients/DemangleHostName.h"
#include "platform/clients/KVClient.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/CKvNetwork.h"
#include "platform/net/ODSYDMClientForRemoteCT.h"

MM_HOST_CALL_AREA(DomainMigration) {
  MM_HOST_CALL(table, getCtInfoFromVigilon, Reads);
  MM_HOST_CALL(table, onMsgYDMExportHandle, Writes);
  MM_HOST_CALL(table, getYDMigrationInfo, Writes);
  MM_HOST_CALL(table, onMsgCheckHubdomionConnectivity, Reads);
  MM_HOST_CALL(table, GetYDMRoboDumpinfo, Reads);
}

namespace {

const char kListTag[] = "EvMediaMgr::getCtInfoFromVigilon";
const char kInfoTag[] = "EvMediaMgr::getYDMigrationInfo";
const char kExportTag[] = "EvMediaMgr::onMsgYDMExportHandle";
const char kPushTag[] = "EvMediaMgr::pushMediaAgentToRemoteCT";
const char kCheckTag[] = "EvMediaMgr::onMsgCheckHubdomionConnectivity";
const char kDumpTag[] = "EvMediaMgr::GetYDMRoboDumpinfo";
const char kRemoteTag[] = "EvMediaMgr::sendXMLStringMMMsgToRemoteCT";

// Export message types (field 1 of EVGui::GetYDMExportInfo).
constexpr int kQuestionFile = 1;
constexpr int kShareMediaAgent = 2;
constexpr int kDomainTree = 3;
constexpr int kShareClient = 4;
constexpr int kClientList = 5;

// Domain properties of the fetched documents.
constexpr int kTreeProperty = 15;
constexpr int kQuestionProperty = 16;
constexpr int kClientListProperty = 32;

// The share's audit record.
constexpr int kClientEntity = 11;
constexpr int kShareOperation = 0x5400016d;
constexpr int kShareParameter = 0x550003c4;

// Results of the share.
constexpr int kShareFailed = 2;
constexpr int kUnknownType = 3;

// The remote media manager service.
constexpr const char* kRemoteService = "MediaManager";
constexpr int kRemoteTimeout = 180;

// The central server's own client.
constexpr int kCentralServerClient = 2;

using mm::request::toId32;

// An error line of the migration information, opened by ":file:line: ".
void infoError(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void infoError(int line, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const char* file = std::strrchr(__FILE__, '/');
  EvDebug(kInfoTag).error(":%s:%d: %s", file ? file + 1 : __FILE__, line, text);
}

std::string hostPart(const std::string& serverName) {
  std::string host, client;
  int first = 0, second = 0;
  DemangleHostName(serverName, host, client, first, second);
  return host;
}

// The user name a request's calls are recorded with.
std::string userOf(const MessageInfo* info) { return info ? std::string(info->userName) : std::string(); }

}  // namespace

bool EvMediaMgr::isKnownRemoteCentralServer(const std::string& serverName, const char* tag) {
  const std::string host = hostPart(serverName);
  EvDebug log(tag);
  if (!host.empty()) {
    bool known = false;
    YDM_GRCGetRemoteCentorList servers(nullptr);
    const int code = mm::request::eachRow(servers, [&](const YDM_GRCGetRemoteCentorList_t& row) {
      known = strcasecmp(row.o_InterfaceName, host.c_str()) == 0;
      return !known;
    });
    if (known) return true;
    if (code != 100) {
      log.error("Remote central server [%s] refused: the known servers cannot be read: %s", serverName.c_str(),
                servers.getErrorStr(code));
      return false;
    }
  }
  log.error("Remote central server [%s] refused: it is not a known remote central server", serverName.c_str());
  return false;
}

bool EvMediaMgr::getCtInfoFromVigilon(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kListTag);
  EVGui::GetDomionListResp answer;
  MessageList* list = answer.list(1);
  YDM_GRCGetRemoteCentorList servers(nullptr);
  const int code = mm::request::eachRow(servers, [&](const YDM_GRCGetRemoteCentorList_t& row) {
    EVGui::CtVigilonInfo info;
    info.setText(1, row.o_YDClientName);
    info.setText(2, row.o_InterfaceName);
    info.setText(4, row.o_DisplayName);
    info.setInt(5, row.o_ChildId);
    list->append(std::move(info));
  });
  // A list cut short by a failed read is not answered as the list.
  if (code != 100) {
    responder.log().debug("Failed to run store proc  YDM_GRCGetRemoteCentorList error code [%d].", code);
    return responder.answerXmlError(text, EVGui::GetDomionListResp::kTypeCode, mm::xmlfailure::kRequestFailed,
                                    "The known remote central servers cannot be read: " +
                                        std::string(servers.getErrorStr(code)));
  }
  responder.answerSerialized(answer, text, false, "Failed to serialize GetDomionListResp object error code[%d].");
  return true;
}

int EvMediaMgr::getYDMigrationInfo(EVGui::GetYDMExportInfo message, std::string request, std::string& answer) {
  mm::request::Responder responder(*this, kInfoTag);
  const VLMessageBase* domainPart = message.findObject(5);
  const std::optional<int> domainNumber = toId32(domainPart ? domainPart->getInt(0) : 0);
  const std::optional<int> type = toId32(message.getInt(1));
  if (!domainNumber || !type) {
    responder.failLogged("The domain id or the message type does not fit 32 bits: the request is refused");
    answer.clear();
    return -1;
  }
  const int domainId = *domainNumber;
  const std::string domainName = domainPart ? domainPart->getText(1) : std::string();

  APP_Domion domain(nullptr);
  domain.setIsolationType(4);
  int code = domain.setWhere(" id = %d ", domainId);
  if (code == 0) code = getOneRow(&domain, false, -1, 0);
  if (code != 0) {
    infoError(__LINE__, "Failed to get Centore info for Domion [%d:%s]. Error [%d]", domainId, domainName.c_str(),
              code);
    answer.clear();
    return code;
  }
  const APP_Domion_t& row = *domain.getDataPtr();

  int property = 0;
  const char* what = nullptr;
  switch (*type) {
    case kDomainTree:
      property = kTreeProperty;
      what = "CT tree";
      break;
    case kQuestionFile:
      property = kQuestionProperty;
      what = "questions";
      break;
    case kClientList:
      property = kClientListProperty;
      what = "clients list";
      break;
    default:
      infoError(__LINE__, "Invalid message type [%d] received.", *type);
      return -1;
  }
  // The fetched document is kept as a domain property: a change of the
  // storage configuration, refused before anything is fetched.
  if (const mm::request::Refusal refused = storageRefusal(responder.identity(), kInfoTag)) {
    responder.failLogged("Domain property [%d] of domain [%d] not fetched: the user may not change the storage "
                         "configuration",
                         property, domainId);
    answer.clear();
    return -1;
  }
  ODSYDMClientForRemoteCT remote;
  bool fetched = false;
  switch (*type) {
    case kDomainTree:
      fetched = remote.getRemoteDomionTree(domainId, answer);
      break;
    case kQuestionFile:
      fetched = remote.getRemoteDomionQuestionXML(domainId, request, answer);
      break;
    default:
      fetched = remote.getRemoteDomionClients(domainId, answer, false);
      break;
  }
  if (!fetched) {
    infoError(__LINE__, "Failed to get %s xml from remote CT [%d:%s].", what, domainId, row.aliasName);
    answer.clear();
    return -1;
  }
  const std::string stored = answer;  // the remote document is kept, whatever is answered
  if (*type == kQuestionFile) {
    YDMReadQuestionFileXML questions(nullptr);
    questions.setValues(row.ctGUID, stored.c_str());
    code = getOneRow(&questions, false, -1, 0);
    if (code != 0) {
      infoError(__LINE__, "Error retrieving XML info for CT export. Error [%s]", questions.getErrorStr(code));
      answer.clear();
      return code;
    }
    const char* mediaTypes = questions.getDataPtr()->o_mediatypesxml;
    answer = mediaTypes ? mediaTypes : "";
  }

  // The document is answered only once it is kept: a property that cannot
  // be stored fails the request with an empty answer.
  std::string error;
  if (remote.setGrcDomionProp(domainId, property, 1, 0, 0, stored, error, nullptr) != 0) {
    infoError(__LINE__, "Failed to set xml in Centore database for Domion [%d:%s]. Error [%s]", domainId,
              row.aliasName, error.c_str());
    answer.clear();
    return -1;
  }
  return 0;
}

int EvMediaMgr::onMsgYDMExportHandle(MessageInfo* info, EVGui::GetYDMExportInfo& message, std::string& text) {
  const std::optional<int> type = toId32(message.getInt(1));
  if (type && (*type == kShareMediaAgent || *type == kShareClient)) return pushMediaAgentToRemoteCT(info, message, text);
  EvDebug(kExportTag).error("Unknown message request");
  return 0;
}

int EvMediaMgr::pushMediaAgentToRemoteCT(MessageInfo* info, EVGui::GetYDMExportInfo& message, std::string& text) {
  mm::request::Responder responder(*this, kPushTag);
  const std::optional<int> type = toId32(message.getInt(1));
  const VLMessageBase* clientPart = message.findObject(2);
  const std::optional<int> client = toId32(clientPart ? clientPart->getInt(0) : 0);
  const std::string clientName = clientPart ? clientPart->getText(1) : std::string();
  const std::string server = message.getText(3);

  int code = 0;
  std::string error;
  if (!type || (*type != kShareMediaAgent && *type != kShareClient)) {
    responder.log().error("Invalid GetYDMExportInfo exportMsgType [%lld]", static_cast<long long>(message.getInt(1)));
    code = kUnknownType;
  } else if (!client) {
    error = "client id [" + std::to_string(clientPart->getInt(0)) + "] does not fit 32 bits";
    responder.log().error("Share refused: %s", error.c_str());
    code = kShareFailed;
  } else if (const mm::request::Refusal refused = storageRefusal(responder.identity(), kPushTag)) {
    code = kShareFailed;
    error = refused.text();
  } else if (!isKnownRemoteCentralServer(server, kPushTag)) {
    code = kShareFailed;
    error = "[" + server + "] is not a known remote central server";
  } else {
    ODSYDMClientForRemoteCT remote(userOf(info));
    const bool shared = *type == kShareMediaAgent ? remote.ShareMediaAgent(*client, server, &error, nullptr)
                                                  : remote.ShareClient(*client, server, &error, nullptr);
    if (!shared) {
      responder.log().error(*type == kShareMediaAgent ? "Error: Failed to push media agent to remote ct [%s]."
                                                      : "Error: Failed to push client to remote ct [%s].",
                            server.c_str());
      code = kShareFailed;
    } else {
      mm::request::AuditRecord(kClientEntity, *client, kShareOperation, responder.identity().user)
          .param(kShareParameter, clientName, hostPart(server))
          .write();
    }
  }

  MediaManager::MMMsgToRemoteCTResp answer;
  if (code != 0) {
    answer.setInt(2, code);
    answer.setText(3, error);
  }
  // The failure line names the answer's code (field 2), not the serializer's.
  const std::string unserializable =
      "Error: Failed to serialize MMMsgToRemoteCTResp message error code [" + std::to_string(code) + "]";
  responder.answerSerialized(answer, text, code != 0, unserializable.c_str());
  return code;
}

int EvMediaMgr::onMsgCheckHubdomionConnectivity(std::string& text) {
  EvDebug log(kCheckTag);
  App::CheckHubDomionConnectivityReq request;
  App::CheckHubDomionConnectivityResp answer;
  if (int rc = request.unserialize(text)) {
    log.error("Failed to unserialize CheckHubDomionConnectivityReq message error[%d].", rc);
    answer.setInt(1, 0);
  } else {
    const std::optional<int> client = toId32(request.getInt(1));
    const std::optional<int> domain = toId32(request.getInt(2));
    std::string name;
    if (client && domain) {
      KVClient remoteClient(*client, *domain);
      remoteClient.getNetworkHostnameMangled(name, nullptr);
    } else {
      log.error("The client or domain id of the request does not fit 32 bits: refused");
    }
    if (!client || !domain || !isKnownRemoteCentralServer(name, kCheckTag)) {
      answer.setInt(1, 0);
    } else {
      std::string error;
      if (ODSYDMClientForRemoteCT().CheckConnectivity(error, name)) answer.setInt(1, 1);
    }
  }
  const int rc = answer.serialize(text);
  if (rc != 0) log.error("Failed to serialize CheckHubDomionConnectivityResp message error[%d]", rc);
  return rc;
}

bool EvMediaMgr::GetYDMRoboDumpinfo(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kDumpTag);
  EVGui::GetYDMRoboDumpDirReq request;
  if (request.unserialize(text) != 0)
    return responder.failLogged("Error. Failed to unserialize EVGui::GetYDMRoboDumpDirReq\t");
  const std::optional<int> named = toId32(request.getInt(1));
  if (!named)
    return responder.failLogged("Client [%lld] does not fit 32 bits: refused", static_cast<long long>(request.getInt(1)));
  const int clientId = *named != 0 ? *named : kCentralServerClient;
  KVClient client(clientId);
  std::string folder;
  std::string host;
  if (client.getjobResultDirectory(folder, nullptr) != 0 || client.getNetworkHostnameMangled(host, nullptr) != 0)
    return responder.failLogged("Client [%d] has no job results folder: %s", clientId, client.getErrorString());
  EVGui::GetYDMRoboDumpDirResp answer;
  answer.setText(1, host);
  answer.setText(2, folder + "/YDMExport/");
  return responder.answerSerialized(answer, text);
}

int EvMediaMgr::sendXMLStringMMMsgToRemoteCT(MediaManager::MMMsgToRemoteCTReq& request,
                                              MediaManager::MMMsgToRemoteCTResp& response, std::string& server) {
  if (!isKnownRemoteCentralServer(server, kRemoteTag)) return 1;
  CKvNetwork network;
  bool timedOut = false;
  int code = 0;
  std::string why;
  EvDebug log(kRemoteTag);
  auto failed = [&](const char* step) {
    network.GetLastErrorGenericText(&code, why, 0);
    log.error("Error: %s remote ct [%s] failed, Error: %lx, Error String [%s], TimedOut [%s].", step, server.c_str(),
              static_cast<unsigned long>(code), why.c_str(), timedOut ? "True" : "False");
  };
  if (network.Attach_RemoteService(hostPart(server), kRemoteService, 0, kRemoteTimeout, timedOut).IsError()) {
    failed("Attach to");
    return 1;
  }
  std::unique_ptr<VLMessageBase> reply;
  if (network.SendXMLMessage(request, 0, kRemoteTimeout, timedOut).IsError()) {
    failed("sending message to");
  } else if (network.ReceiveXMLMessage(0, reply, 0, 0, kRemoteTimeout, timedOut).IsError()) {
    failed("Receive response from");
  } else if (reply->typeCode() != MediaManager::MMMsgToRemoteCTResp::kTypeCode) {
    log.error("Unexpected message [%lu - %s] received from remote ct [%s].",
              static_cast<unsigned long>(reply->typeCode()), network.lastTagName().c_str(), server.c_str());
  } else {
    static_cast<VLMessageBase&>(response) = *reply;
    network.Disconnect(kRemoteTimeout, timedOut);
    return 0;
  }
  network.Disconnect(kRemoteTimeout, timedOut);
  return 1;
}
