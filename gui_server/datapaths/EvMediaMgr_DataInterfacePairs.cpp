// The data interface pairs and pipelines area: registrations, and the
// host's entry to the firewall configuration push.
//
// Rights of the writing handlers, asked before each change:
//   onMsgSetPipeline, 0x0da55482 (onMsgSetArchPipeLineListForClients): the
//     right to manage the central server (canManageCentore), else, for
//     every pair end (pairEndRefusal), the client right (canManageClient)
//     on its client and, when it names a client group, on every client (a
//     group end, client 0, asks it at domain scope; a client group beside
//     a client asks it too);
//   onMsgSetPipelineConfiguration: the right to manage the central server
//     on the domain of the request's application;
//   pushFwConfig (through its host entry): as onMsgSetPipeline, for its
//     client.
// The lists, interfaces and the configuration read need no right.  No
// alert is raised by this area.
//
// Files: _binary.cpp (8335, the pipeline set), _lists.cpp (XML lists),
// _change.cpp (XML changes), _interfaces.cpp (host and media agent
// interfaces), _configuration.cpp (pipeline configuration, firewall push),
// _audit.cpp (the change lists and their audit records).
#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kPushEntryTag[] = "EvMediaMgr::pushFwConfig";

// The host's entry to pushFwConfig: the client id is parameter word 1 of
// the request (our reading: the member takes the id alone).  The push is
// refused, with a plain failure reply, to a user who may neither manage the
// central server nor the client.  Returns the member's result.
int pushFwConfigCall(EvMediaMgr& mgr, MessageInfo* info) {
  mm::request::Responder responder(mgr, kPushEntryTag);
  const mm::request::Identity& who = responder.identity();
  const std::optional<int> clientId = mm::request::idWordOrRefuse(responder, *info, 1);
  if (!clientId) return 0;
  EvSecurityCheck check(who.sequence);
  const auto user = static_cast<unsigned long>(who.user);
  const auto domain = static_cast<unsigned long>(check.getLocalDomionId());
  if (!check.canManageCentore(user, domain)) {
    std::string refusal = check.getResponseString();
    if (!check.canManageClient(user, domain, static_cast<unsigned long>(*clientId))) {
      refusal += ' ';
      refusal += check.getResponseString();
      responder.log().error("%s", refusal.c_str());
      responder.answerPlain(false, refusal);
      return 0;
    }
  }
  // The result is a success flag: 0, a push that was not made, is a failure
  // the host is told of.
  const int pushed = mgr.pushFwConfig(*clientId);
  if (pushed == 0) responder.failLogged("The firewall configuration was not pushed to client [%d]", *clientId);
  return pushed;
}

}  // namespace

mm::request::Refusal pairEndRefusal(EvSecurityCheck& check, unsigned long user, uint64_t clientId, int64_t groupId) {
  const auto domain = static_cast<unsigned long>(check.getLocalDomionId());
  if (!check.canManageClient(user, domain, static_cast<unsigned long>(clientId)))
    return mm::request::Refusal::because(check.getResponseString());
  // A group's right: the right on every client, as client 0 asks it.
  if (groupId != 0 && clientId != 0 && !check.canManageClient(user, domain, 0))
    return mm::request::Refusal::because(check.getResponseString());
  return {};
}

MM_XML_DISPATCH_AREA(DataInterfacePairs) {
  MM_XML_HANDLER(table, 0x0d000672, onMsgGetArchPipeLineListForClient, Reads);
  MM_XML_HANDLER(table, 0x0dfec43c, onMsgGetArchPipeLineListForPair, Reads);
  MM_XML_HANDLER(table, 0x0da55482, onMsgSetArchPipeLineListForClients, Writes);
  MM_XML_HANDLER(table, 0x0dba1686, onXMLMsgGetHostInterfaces, Reads);
}

MM_HOST_CALL_AREA(DataInterfacePairs) {
  MM_HOST_CALL(table, onMsgGetPipelinePairs, Reads);
  MM_HOST_CALL(table, onMsgSetPipeline, Writes);
  MM_HOST_CALL(table, onMsgGetHostInterfaces, Reads);
  MM_HOST_CALL(table, onXMLMsgGetHostInterfaces, Reads);
  MM_HOST_CALL(table, onMsgGetMediaAgentInterfaces, Reads);
  MM_HOST_CALL(table, onMsgGetClientMediaAgentInterfaces, Reads);
  MM_HOST_CALL(table, onMsgGetPipelineConfiguration, Reads);
  MM_HOST_CALL(table, onMsgSetPipelineConfiguration, Writes);
  MM_HOST_CALL_ADAPTER(table, pushFwConfig, pushFwConfigCall, Writes);
}
