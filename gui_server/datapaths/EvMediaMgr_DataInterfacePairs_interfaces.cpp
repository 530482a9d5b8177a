// The network interfaces of hosts: of one client (reply 8332, and the XML
// request 0x0dba1686 with its rights check), of one media agent (reply
// 8021) and of a client with the media agent that serves one of its
// applications on a storage policy copy (reply 1065, on a reply object of
// its own).
//
// A client's addresses are its recorded ones (unless the "Centore" registry
// number "nDisableDbIpFetch" is non-zero), else those its live host gives
// (GetRemoteIPs, an outside call made with no transaction open); media
// agents and the client of reply 1065 are resolved by host name (KvIP).
// Nothing here writes a row.
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/ApplicationId.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/db/DbResult.h"
#include "platform/external/EvExternal.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/GetRemoteIPs.h"
#include "platform/net/KvIP.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/RequestUser.h"

namespace {

const char kHostTag[] = "EvMediaMgr::onMsgGetHostInterfaces";
const char kXmlTag[] = "EvMediaMgr::onXMLMsgGetHostInterfaces";
const char kMediaAgentTag[] = "EvMediaMgr::onMsgGetMediaAgentInterfaces";
const char kClientMediaAgentTag[] = "EvMediaMgr::onMsgGetClientMediaAgentInterfaces";

constexpr unsigned long kHostReply = 8332;
constexpr unsigned long kHostAddress = 8333;
constexpr unsigned long kMediaAgentReply = 8021;
constexpr unsigned long kResultElement = 2051;
constexpr unsigned long kClientAddress = 2370;
constexpr unsigned long kMediaAgentAddress = 2371;
constexpr unsigned long kClientMediaAgentReply = 1065;

constexpr int kFound = 1;
constexpr int kNotFound = 4;

constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgNoSuchClient = 0x23000708;
constexpr unsigned long kMsgUnreachable = 0x2300095c;
constexpr unsigned long kMsgNotResolved = 0x23000156;
constexpr unsigned long kMsgOtherUser = 0x23000732;
// "The information could not be read from or written to the database."
constexpr unsigned long kMsgDatabaseFailure = 0x230001e3;

// The name under which the services of CLIENTID are reached ("" when the
// client has none).
std::string serviceName(int clientId) {
  std::string name;
  EvExternal(0).getTidorcMangledName(clientId, name);
  return name;
}

// What became of the live host of a client (clientAddresses).
enum class LiveHost {
  NotAsked,    // the recorded addresses were found
  Answered,
  NotAnswered,
  NameUnread,  // its service name could not be read: not asked
};

// The addresses of CLIENTID: the recorded ones unless the switch turns them
// off, else (none recorded) the live host's; HOST tells what became of it.
// A client without a row has an empty service name, which no host answers;
// a name that could not be read is no name, and its host is not asked.
std::vector<std::string> clientAddresses(int clientId, LiveHost& host) {
  std::vector<std::string> addresses;
  unsigned long disabled = 0;
  KVPlatformInfo platform;
  platform.getNumber("Centore", "nDisableDbIpFetch", &disabled);
  if (disabled == 0) ClientProperties(clientId).getIPAddresses(addresses, nullptr);
  host = LiveHost::NotAsked;
  if (!addresses.empty()) return addresses;
  std::string name;
  const int code = EvExternal(0).getTidorcMangledName(clientId, name);
  if (code != 0 && code != mm::db::kNoData) {
    host = LiveHost::NameUnread;
    return addresses;
  }
  host = GetRemoteIPs(name.c_str(), addresses) == 1 ? LiveHost::Answered : LiveHost::NotAnswered;
  return addresses;
}

// Resolves NAME in MODE; ADD is called with each address in order.
template <class Add>
bool eachAddress(const std::string& name, int mode, Add add) {
  KVPI_Focus::setFocus(KVPI_Focus::getFocus());
  KvIP resolver(name.c_str(), mode);
  int count = 0;
  const KvIP::Entry* entry = resolver.GetIpList(count);
  if (!entry) return false;
  for (; entry; entry = resolver.GetNext()) add(std::string(entry->address));
  return true;
}

}  // namespace

int EvMediaMgr::onMsgGetHostInterfaces(MessageInfo* info) {
  const bool answered = mm::request::answerLookup(*this, info, kHostTag, kHostReply, {2}, [&] {
    const int clientId = static_cast<int>(info->parameterWord(2));
    LiveHost host = LiveHost::NotAsked;
    for (const std::string& address : clientAddresses(clientId, host)) {
      mm::request::elements::addIdText(*this, kHostAddress, clientId, address);
    }
    // The reply then lists no address: it is no answer, and the host is
    // told the request failed.
    if (host == LiveHost::NameUnread)
      mm::request::Responder(*this, kHostTag)
          .failLogged("The service name of client [%d] could not be read: its live host was not asked", clientId);
    return true;
  });
  return answered ? 1 : 0;
}

int EvMediaMgr::onXMLMsgGetHostInterfaces(std::string& text) {
  mm::request::Responder responder(*this, kXmlTag);
  const mm::request::Identity& who = responder.identity();
  EvDebug& log = responder.log();
  EVGui::GetHostInterfacesResp reply;
  auto fail = [&](bool withCode, const std::string& message) {
    VLMessageBase* error = reply.object(2);
    if (withCode) error->setInt(1, 1);
    error->setText(2, message);
    responder.answerSerialized(reply, text, true,
                               "Error [%d] return from EVGui::onXMLMsgGetHostInterfaces::serialize.");
    return 1;
  };

  EVGui::GetHostInterfacesReq request;
  if (request.unserialize(text) != 0) {
    log.error("Unserialize Failed.Input XML[%s]", text.c_str());
    return fail(true, responder.text(kMsgRequestNotRead));
  }
  const VLMessageBase* header = request.findObject(0);
  const VLMessageBase* named = header ? header->findObject(1) : nullptr;
  const unsigned long namedUser = named ? static_cast<unsigned long>(named->getInt(0)) : 0;
  unsigned long user = 0;
  if (!userOfRequest(namedUser, static_cast<unsigned long>(who.user), kXmlTag, user)) {
    return fail(true, responder.text(kMsgOtherUser, namedUser, static_cast<unsigned long>(who.user)));
  }
  const VLMessageBase* client = request.findObject(1);
  const int64_t requested = client ? client->getInt(0) : 0;
  const std::optional<int> clientId = mm::request::toId32(requested);
  if (!clientId) {
    log.error("Client id [%lld] does not fit an id", static_cast<long long>(requested));
    return fail(true, responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested)));
  }

  EvSecurityCheck check(who.sequence);
  if (!check.canManageClient(user, static_cast<unsigned long>(check.getLocalDomionId()),
                             static_cast<unsigned long>(*clientId))) {
    const std::string refusal = check.getResponseString();
    log.error("%s", refusal.c_str());
    return fail(false, refusal);
  }
  if (KVClient(*clientId).lookup(nullptr) != 0) {
    log.error("Unable to fetch Interfaces for ClientId [%d], Invalid ClientId is specified.", *clientId);
    return fail(true, responder.text(kMsgNoSuchClient, std::to_string(*clientId)));
  }
  LiveHost host = LiveHost::NotAsked;
  const std::vector<std::string> addresses = clientAddresses(*clientId, host);
  if (host == LiveHost::NameUnread) {
    log.error("The service name of client [%d] could not be read: its live host was not asked", *clientId);
    return fail(true, responder.text(kMsgDatabaseFailure));
  }
  if (host == LiveHost::NotAnswered) {
    log.error("Unable to fetch Interfaces for ClientId ,Client [%d] is unreachable or the services are down.",
              *clientId);
    return fail(true, responder.text(kMsgUnreachable, std::to_string(*clientId)));
  }
  if (!addresses.empty()) *reply.texts(1) = addresses;
  responder.answerSerialized(reply, text, false, "Error [%d] return from EVGui::onXMLMsgGetHostInterfaces::serialize.");
  return 1;
}

int EvMediaMgr::onMsgGetMediaAgentInterfaces(MessageInfo* info) {
  const bool answered = mm::request::answerLookup(*this, info, kMediaAgentTag, kMediaAgentReply, {2}, [&] {
    std::vector<std::string> addresses;
    const bool resolved = eachAddress(serviceName(static_cast<int>(info->parameterWord(2))), KvIP::kModeMediaAgent,
                                      [&](const std::string& address) { addresses.push_back(address); });
    if (!resolved) {
      mm::request::elements::addIdText(*this, kResultElement, kNotFound, mm::request::locText(kMsgNotResolved, 0));
      return true;
    }
    mm::request::elements::addIdText(*this, kResultElement, kFound, "");
    int number = 0;
    for (const std::string& address : addresses) {
      mm::request::elements::addIdText(*this, kMediaAgentAddress, ++number, address);
    }
    return true;
  });
  return answered ? 1 : 0;
}

int EvMediaMgr::onMsgGetClientMediaAgentInterfaces(MessageInfo* info) {
  mm::request::Responder responder(*this, kClientMediaAgentTag);
  const std::optional<std::vector<int>> ids = idWordsOrRefuse(responder, *info, 8);
  if (!ids) return 0;
  const std::vector<int>& words = *ids;
  EvReturnData reply(kClientMediaAgentReply, info->header.sequenceNumber, &info->connection, false, nullptr);
  const int clientId = words[2];
  eachAddress(serviceName(clientId), KvIP::kModeClient, [&](const std::string& address) {
    mm::request::elements::addIdText(reply, kClientAddress, clientId, address);
  });

  ApplicationId application(words[1], words[2], words[3], words[4], words[5], words[6]);
  int appId = 0;
  const char* missing = application.getApplicationId(nullptr) != 0 ? "ApplicationId"
                        : application.getAppId(appId, nullptr) != 0 ? "AppId"
                                                                     : nullptr;
  if (missing) {
    responder.log().error("Failed to get %s; domion=%d client=%d appType=%d instance=%d backupSet=%d subClient=%d.",
                          missing, words[1], words[2], words[3], words[4], words[5], words[6]);
    reply.end(0);
    return 0;
  }
  ArchiveManagerCT manager(nullptr);
  GetMediaAgentByAGCArgs_t args;
  args.storagePolicyId = words[7];
  args.copyId = words[8];
  args.applicationId = appId;
  GetMediaAgentRetCT_t mediaAgent;
  if (manager.getMediaAgentByAGC(&args, &mediaAgent) != 0) {
    responder.log().error("Can not get media agent interface by archive group %d and copy %d", words[7], words[8]);
  } else {
    const auto mediaAgentId = static_cast<int32_t>(mediaAgent.clientId);
    eachAddress(mediaAgent.hostName, KvIP::kModeMediaAgent, [&](const std::string& address) {
      mm::request::elements::addIdText(reply, kMediaAgentAddress, mediaAgentId, address);
    });
  }
  reply.end(0);
  return 1;
}
