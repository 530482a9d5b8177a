// The domain migration area: this central server hands parts of its storage
// configuration to the remote central server of another domain.  It lists
// the remote central servers it knows, fetches a domain's tree, question
// document or client list from its remote central server (kept as domain
// properties), shares media agents and clients with a remote central server
// (audited), checks that one can be reached, names the folder of export
// files, and exchanges one XML message with a remote media manager service.
//
// A remote central server named by a request is accepted only when its host
// part is a known one (a row of YDM_GRCGetRemoteCentorList): anything else is
// refused, with a log line, before any call leaves.  Every remote call goes
// through the platform's clients (ODSYDMClientForRemoteCT, CKvNetwork) and
// so through platform/effects.  No handler keeps state between calls.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "Db/Proc/YDMReadQuestionFileXML.h"
#include "Db/Proc/YDM_GRCGetRemoteCentorList.h"
#include "Db/Tbl/APP_Domion.h"
#include "gui_server/EvMediaMgr.h"
#include "gui_server/EvMediaMgr_hostcalls_entry.h"
#include "platform/audit/EvGuiAudit.h"
#include "platform/clients/DemangleHostName.h"
#include "platform/clients/KVClient.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/CKvNetwork.h"
#include "platform/net/ODSYDMClientForRemoteCT.h"

// Entries the host can call directly. pushMediaAgentToRemoteCT is not among them: it is reached
// through onMsgYDMExportHandle, which hands it types 2 and 4 only.
MM_HOST_CALL_AREA(DomainMigration) {
  MM_HOST_CALL(table, getCtInfoFromVigilon);
  MM_HOST_CALL(table, onMsgYDMExportHandle);
  MM_HOST_CALL(table, getYDMigrationInfo);
  MM_HOST_CALL(table, onMsgCheckHubdomionConnectivity);
  MM_HOST_CALL(table, GetYDMRoboDumpinfo);
}

namespace {

// Each tag names the method whose log lines carry it. isKnownRemoteCentralServer has no tag of its
// own and logs under its caller's, so a refusal shows which request was turned away.
const char kListTag[] = "EvMediaMgr::getCtInfoFromVigilon";
const char kInfoTag[] = "EvMediaMgr::getYDMigrationInfo";
const char kExportTag[] = "EvMediaMgr::onMsgYDMExportHandle";
const char kPushTag[] = "EvMediaMgr::pushMediaAgentToRemoteCT";
const char kCheckTag[] = "EvMediaMgr::onMsgCheckHubdomionConnectivity";
const char kDumpTag[] = "EvMediaMgr::GetYDMRoboDumpinfo";
const char kRemoteTag[] = "EvMediaMgr::sendXMLStringMMMsgToRemoteCT";

// Export message types (field 1 of EVGui::GetYDMExportInfo).
constexpr int kQuestionFile = 1;
// Types 2 and 4 are served by pushMediaAgentToRemoteCT; 1, 3 and 5 by getYDMigrationInfo. Each
// method rejects the other's types, so a new type has to be added to the right one.
constexpr int kShareMediaAgent = 2;
constexpr int kDomainTree = 3;
constexpr int kShareClient = 4;
constexpr int kClientList = 5;

// Domain properties of the fetched documents.
constexpr int kTreeProperty = 15;
// getYDMigrationInfo picks the property together with the remote call: type 3 is kept under 15,
// type 1 under 16 and type 5 under 32.
constexpr int kQuestionProperty = 16;
constexpr int kClientListProperty = 32;

// The share's audit record.
constexpr int kClientEntity = 11;
constexpr int kShareOperation = 0x5400016d;
constexpr int kShareParameter = 0x550003c4;

// Results of the share.
constexpr int kShareFailed = 2;
// Sent in field 2 of the answer and also returned by pushMediaAgentToRemoteCT. An unknown server
// and a failed remote call both give 2; only the error text in field 3 tells them apart.
constexpr int kUnknownType = 3;

// The remote media manager service.
constexpr const char* kRemoteService = "MediaManager";
// Passed anew to attach, send, receive and disconnect, so it limits each step and not the exchange
// as a whole.
constexpr int kRemoteTimeout = 180;

// The central server's own client.
constexpr int kCentralServerClient = 2;

// An error line of the migration information, opened by ":file:line: ".
void infoError(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The caller passes its own __LINE__, while the file name is taken here, so the helper gives right
// positions only for callers in this source file. Text beyond 2047 characters is cut.
void infoError(int line, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Keeps only what follows the last slash; a path without a slash gives null and is logged whole.
  const char* file = std::strrchr(__FILE__, '/');
  // The finished text goes in as a %s argument, so a percent sign that came from a name or an
  // error string is not read as a format.
  EvDebug(kInfoTag).Error(kInfoTag, ":%s:%d: %s", file ? file + 1 : __FILE__, line, text);
}

// Only the host is kept from the split name; the client name and the two numbers are dropped. The
// known-server check, the attach and the audit record all use this same part.
std::string hostPart(const std::string& serverName) {
  std::string host, client;
  int first = 0, second = 0;
  DemangleHostName(serverName, host, client, first, second);
  return host;
}

// The user name a request's calls are recorded with.
std::string userOf(const MessageInfo* info) { return info ? std::string(info->userName) : std::string(); }

}  // namespace

// Reads the known servers afresh on each call and compares host parts only. It refuses in every
// doubtful case: an empty host, no matching row, or a list that cannot be read. Callers must ask
// before they make a remote call with the name.
bool EvMediaMgr::isKnownRemoteCentralServer(const std::string& serverName, const char* tag) {
  const std::string host = hostPart(serverName);
  // 100 is the code for "no more rows". Starting with it lets an empty host skip the query and
  // still end in the "not known" refusal below, not in the read error branch.
  int code = 100;
  if (!host.empty()) {
    YDM_GRCGetRemoteCentorList servers(nullptr);
    int state = 0;
    while ((code = getNextRow(&servers, &state, -1, 0)) == 0) {
      // The whole host must match, but case does not count: "CT1" matches a row "ct1", while "ct1"
      // does not match "ct10".
      if (strcasecmp(servers.getDataPtr()->o_InterfaceName, host.c_str()) == 0) return true;
    }
    // Any end other than 100 is a read error. It is logged apart so that a database failure is not
    // mistaken for an unknown server.
    if (code != 100) {
      EvDebug(tag).Error(tag, "Remote central server [%s] refused: the known servers cannot be read: %s",
                         serverName.c_str(), servers.getErrorStr(code));
      return false;
    }
  }
  EvDebug(tag).Error(tag, "Remote central server [%s] refused: it is not a known remote central server",
                     serverName.c_str());
  return false;
}

// Returns true on every path, so a caller learns of a failed read or serialization from the log
// alone. When the read breaks off, the answer holds the rows read before it.
bool EvMediaMgr::getCtInfoFromVigilon(MessageInfo*, std::string& text) {
  EVGui::GetDomionListResp answer;
  MessageList* list = answer.list(1);
  YDM_GRCGetRemoteCentorList servers(nullptr);
  int state = 0;
  int code = 0;
  while ((code = getNextRow(&servers, &state, -1, 0)) == 0) {
    const YDM_GRCGetRemoteCentorList_t& row = *servers.getDataPtr();
    EVGui::CtVigilonInfo info;
    info.setText(1, row.o_YDClientName);
    // This is the column isKnownRemoteCentralServer compares with, so the list offers the names
    // that check works from. Field 3 of the entry is not filled.
    info.setText(2, row.o_InterfaceName);
    info.setText(4, row.o_DisplayName);
    info.setInt(5, row.o_ChildId);
    list->append(info);
  }
  // 100 is the normal end of the rows, so an empty table gives an empty list and no log line.
  if (code != 100)
    EvDebug(kListTag).Debug(kListTag, "Failed to run store proc  YDM_GRCGetRemoteCentorList error code [%d].", code);
  if (int rc = answer.serialize(text))
    EvDebug(kListTag).Error(kListTag, "Failed to serialize GetDomionListResp object error code[%d].", rc);
  return true;
}

// Looks up the domain, fetches the document its type asks for, then keeps it as a domain property.
// Returns 0, the database code of a failed lookup or question read, or -1 for an unknown type or a
// failed fetch.
int EvMediaMgr::getYDMigrationInfo(EVGui::GetYDMExportInfo message, std::string request, std::string& answer) {
  const VLMessageBase* domainPart = message.findObject(5);
  // A message without a domain part is looked up as id 0, and the query below decides whether such
  // a domain exists.
  const int domainId = domainPart ? static_cast<int>(domainPart->getInt(0)) : 0;
  const std::string domainName = domainPart ? domainPart->getText(1) : std::string();

  APP_Domion domain(nullptr);
  domain.setIsolationType(4);
  int code = domain.setWhere(" id = %d ", domainId);
  // A missing row counts as a failure too, since getOneRow then gives a nonzero code; no remote
  // call is made for a domain that is not in the table.
  if (code == 0) code = getOneRow(&domain, false, -1, 0);
  if (code != 0) {
    infoError(__LINE__, "Failed to get Centore info for Domion [%d:%s]. Error [%d]", domainId, domainName.c_str(),
              code);
    answer.clear();
    return code;
  }
  // Refers into domain's own row buffer, so domain must stay alive and must not be read again
  // while row is in use, down to the last log line.
  const APP_Domion_t& row = *domain.getDataPtr();

  const int type = static_cast<int>(message.getInt(1));
  ODSYDMClientForRemoteCT remote;
  int property = 0;
  const char* what = nullptr;
  bool fetched = false;
  // Each case sets the property, the word for the log and the fetch result together; the shared
  // code below relies on all three.
  switch (type) {
    case kDomainTree:
      property = kTreeProperty;
      what = "CT tree";
      fetched = remote.getRemoteDomionTree(domainId, answer);
      break;
    case kQuestionFile:
      property = kQuestionProperty;
      what = "questions";
      fetched = remote.getRemoteDomionQuestionXML(domainId, request, answer);
      break;
    case kClientList:
      property = kClientListProperty;
      what = "clients list";
      fetched = remote.getRemoteDomionClients(domainId, answer, false);
      break;
    default:
      infoError(__LINE__, "Invalid message type [%d] received.", type);
      return -1;
  }
  if (!fetched) {
    infoError(__LINE__, "Failed to get %s xml from remote CT [%d:%s].", what, domainId, row.aliasName);
    answer.clear();
    return -1;
  }
  const std::string stored = answer;  // the remote document is kept, whatever is answered
  // For questions the caller gets the media types that the procedure draws from the document, not
  // the document itself. If that step fails the method returns here, before anything is stored.
  if (type == kQuestionFile) {
    YDMReadQuestionFileXML questions(nullptr);
    questions.setValues(row.ctGUID, stored.c_str());
    code = getOneRow(&questions, false, -1, 0);
    if (code != 0) {
      infoError(__LINE__, "Error retrieving XML info for CT export. Error [%s]", questions.getErrorStr(code));
      answer.clear();
      return code;
    }
    const char* mediaTypes = questions.getDataPtr()->o_mediatypesxml;
    // A null column becomes an empty answer, because a std::string must not be assigned a null
    // pointer.
    answer = mediaTypes ? mediaTypes : "";
  }

  std::string error;
  // Stores the document as fetched, which for questions differs from the answer. A failure to
  // store is only logged: the caller still gets its answer and 0.
  if (remote.setGrcDomionProp(domainId, property, 1, 0, 0, stored, error, nullptr) != 0) {
    infoError(__LINE__, "Failed to set xml in Centore database for Domion [%d:%s]. Error [%s]", domainId,
              row.aliasName, error.c_str());
  }
  return 0;
}

// Only the two share types do any work here. Any other type is logged and returns 0 with text left
// as it came.
int EvMediaMgr::onMsgYDMExportHandle(MessageInfo* info, EVGui::GetYDMExportInfo& message, std::string& text) {
  const int type = static_cast<int>(message.getInt(1));
  if (type == kShareMediaAgent || type == kShareClient) return pushMediaAgentToRemoteCT(info, message, text);
  EvDebug(kExportTag).Error(kExportTag, "Unknown message request");
  return 0;
}

// Shares one client or media agent with a remote central server. Every outcome, refusals included,
// goes through the one answer at the end, and the code sent in field 2 is also the return value.
int EvMediaMgr::pushMediaAgentToRemoteCT(MessageInfo* info, EVGui::GetYDMExportInfo& message, std::string& text) {
  const int type = static_cast<int>(message.getInt(1));
  const VLMessageBase* clientPart = message.findObject(2);
  const int clientId = clientPart ? static_cast<int>(clientPart->getInt(0)) : 0;
  const std::string clientName = clientPart ? clientPart->getText(1) : std::string();
  const std::string server = message.getText(3);

  int code = 0;
  std::string error;
  if (type != kShareMediaAgent && type != kShareClient) {
    EvDebug(kPushTag).Error(kPushTag, "Invalid GetYDMExportInfo exportMsgType [%d]", type);
    // The type is checked first, so an unknown one gives 3 with an empty error text, whatever
    // server it names.
    code = kUnknownType;
  } else if (!isKnownRemoteCentralServer(server, kPushTag)) {
    code = kShareFailed;
    error = "[" + server + "] is not a known remote central server";
  } else {
    // Created only once the server is known, and under the requesting user's name, or an empty one
    // when there is no info.
    ODSYDMClientForRemoteCT remote(userOf(info));
    const bool shared = type == kShareMediaAgent ? remote.ShareMediaAgent(clientId, server, &error, nullptr)
                                                 : remote.ShareClient(clientId, server, &error, nullptr);
    if (!shared) {
      EvDebug(kPushTag).Error(kPushTag,
                              type == kShareMediaAgent ? "Error: Failed to push media agent to remote ct [%s]."
                                                       : "Error: Failed to push client to remote ct [%s].",
                              server.c_str());
      code = kShareFailed;
    } else {
      // Only a share that succeeded is audited. The record names the client, the user (0 without
      // info) and, as parameters in this order, the client name and the host part of the server.
      EvGuiAudit audit(nullptr);
      audit.SetEntityParam(static_cast<KvEntities::EntityType>(kClientEntity), clientId);
      audit.setGUIAuditOperation(kShareOperation, info ? info->userId : 0);
      EvMessageContainer parameter;
      parameter.SetMessageID(kShareParameter, true);
      parameter << clientName.c_str() << hostPart(server).c_str();
      audit.addGUIAuditParam(parameter, 0, 0, nullptr, nullptr);
      audit.guiAudit(0);
    }
  }

  MediaManager::MMMsgToRemoteCTResp answer;
  // On success fields 2 and 3 stay unset, so an answer without them means the share was done.
  if (code != 0) {
    answer.setInt(2, code);
    answer.setText(3, error);
  }
  if (answer.serialize(text) != 0) {
    EvDebug(kPushTag).Error(kPushTag, "Error: Failed to serialize MMMsgToRemoteCTResp message error code [%d]",
                            static_cast<int>(answer.getInt(2)));
    return static_cast<int>(answer.getInt(2));
  }
  return code;
}

// text brings the request in and takes the answer out. The return value tells only whether the
// answer could be serialized; whether the server was reached is in field 1, which is 1 only after
// a successful check.
int EvMediaMgr::onMsgCheckHubdomionConnectivity(std::string& text) {
  App::CheckHubDomionConnectivityReq request;
  App::CheckHubDomionConnectivityResp answer;
  if (int rc = request.unserialize(text)) {
    EvDebug(kCheckTag).Error(kCheckTag, "Failed to unserialize CheckHubDomionConnectivityReq message error[%d].", rc);
    answer.setInt(1, 0);
  } else {
    std::string name;
    // The request gives two numbers, not a host name. The name comes from the client they identify
    // and must still pass the known-server check before any connection is tried.
    KVClient client(static_cast<int>(request.getInt(1)), static_cast<int>(request.getInt(2)));
    client.getNetworkHostnameMangled(name, nullptr);
    if (!isKnownRemoteCentralServer(name, kCheckTag)) {
      answer.setInt(1, 0);
    } else {
      std::string error;
      if (ODSYDMClientForRemoteCT().CheckConnectivity(error, name)) answer.setInt(1, 1);
    }
  }
  const int rc = answer.serialize(text);
  if (rc != 0)
    EvDebug(kCheckTag).Error(kCheckTag, "Failed to serialize CheckHubDomionConnectivityResp message error[%d]", rc);
  return rc;
}

// Names the export folder and its host without creating or checking the folder. On false, text has
// not been given an answer.
bool EvMediaMgr::GetYDMRoboDumpinfo(MessageInfo*, std::string& text) {
  EVGui::GetYDMRoboDumpDirReq request;
  if (request.unserialize(text) != 0) {
    EvDebug(kDumpTag).Error(kDumpTag, "Error. Failed to unserialize EVGui::GetYDMRoboDumpDirReq\t");
    return false;
  }
  // A client id of 0, or none, means the central server's own client, 2.
  const int clientId = request.getInt(1) != 0 ? static_cast<int>(request.getInt(1)) : kCentralServerClient;
  KVClient client(clientId);
  std::string folder;
  std::string host;
  // Both values are needed, so either failure ends the request; the host name is not asked for
  // when the folder lookup has failed.
  if (client.getjobResultDirectory(folder, nullptr) != 0 || client.getNetworkHostnameMangled(host, nullptr) != 0) {
    EvDebug(kDumpTag).Error(kDumpTag, "Client [%d] has no job results folder: %s", clientId,
                            client.getErrorString());
    return false;
  }
  EVGui::GetYDMRoboDumpDirResp answer;
  answer.setText(1, host);
  // A results folder "/data/results" gives "/data/results/YDMExport/"; the closing slash is part
  // of the answer.
  answer.setText(2, folder + "/YDMExport/");
  return answer.serialize(text) == 0;
}

// Runs one exchange: attach, send, receive, check the type, disconnect. Returns 0 with response
// filled, or 1 with response untouched and the reason logged.
int EvMediaMgr::sendXMLStringMMMsgToRemoteCT(MediaManager::MMMsgToRemoteCTReq& request,
                                              MediaManager::MMMsgToRemoteCTResp& response, std::string& server) {
  if (!isKnownRemoteCentralServer(server, kRemoteTag)) return 1;
  CKvNetwork network;
  bool timedOut = false;
  int code = 0;
  std::string why;
  // Reads the last error from network, so it has to run right after the failing step, before
  // Disconnect or another call can replace that error.
  auto failed = [&](const char* step) {
    network.GetLastErrorGenericText(&code, why, 0);
    EvDebug(kRemoteTag).Error(kRemoteTag,
                              "Error: %s remote ct [%s] failed, Error: %lx, Error String [%s], TimedOut [%s].", step,
                              server.c_str(), static_cast<unsigned long>(code), why.c_str(),
                              timedOut ? "True" : "False");
  };
  if (network.Attach_RemoteService(hostPart(server), kRemoteService, 0, kRemoteTimeout, timedOut).IsError()) {
    failed("Attach to");
    // Nothing is attached yet, so this path leaves without Disconnect; the later failures go
    // through the one at the end.
    return 1;
  }
  std::unique_ptr<VLMessageBase> reply;
  if (network.SendXMLMessage(request, 0, kRemoteTimeout, timedOut).IsError()) {
    failed("sending message to");
  } else if (network.ReceiveXMLMessage(0, reply, 0, 0, kRemoteTimeout, timedOut).IsError()) {
    failed("Receive response from");
  } else if (reply->typeCode() != MediaManager::MMMsgToRemoteCTResp::kTypeCode) {
    EvDebug(kRemoteTag).Error(kRemoteTag, "Unexpected message [%lu - %s] received from remote ct [%s].",
                              static_cast<unsigned long>(reply->typeCode()), network.lastTagName().c_str(),
                              server.c_str());
  } else {
    // Assigns through the base class, which is sound only because the type code was compared just
    // above. The reply object itself is freed on return.
    static_cast<VLMessageBase&>(response) = *reply;
    network.Disconnect(kRemoteTimeout, timedOut);
    return 0;
  }
  // Reached when sending, receiving or the type check failed after a successful attach, so the
  // connection still has to be closed.
  network.Disconnect(kRemoteTimeout, timedOut);
  return 1;
}
