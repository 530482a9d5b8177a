// The media agent views in XML: the registrations of the area, one media
// agent by its client name (0x0de2a2ad) and the storage policy copies a
// media agent serves (0x1e01fa09), with the status text and the operating
// system split that the lists share.  The lists are in _lists.cpp, the
// media agents request in _mediaAgents.cpp, the cloud power management in
// _cloudPower.cpp.
//
// Rights: the views read only; the lists are filtered by the procedures.
// The one change of the area, the power operation, needs the right to
// manage the media agent (EvSecurityMgr::canManageMediaAgent), asked before
// anything is called or audited.
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentViews.h"

#include <optional>
#include <string>

#include "Db/Proc/MMS2GetAGCsAssociatedWithMA.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/text/FXString.h"

MM_XML_DISPATCH_AREA(MediaAgentViews) {
  MM_XML_HANDLER(table, 0x0de2a2ad, onMsgGetMediaAgentInfoXML, Reads);
  MM_XML_HANDLER(table, 0x0d834cbd, onMsgGetMediaAgentListXML, Reads);
  MM_XML_HANDLER(table, 0x0dd76ef7, onMsgGetMediaAgentListForLibraryXML, Reads);
  MM_XML_HANDLER(table, 0x0df27945, onMsgGetDatapathMediaAgents, Reads);
  MM_XML_HANDLER(table, 0x1e01fa09, onMsgGetStoragePolicyInfoAssociatedToMA, Reads);
  MM_XML_HANDLER(table, 0x1e9a84f3, onMsgGetMediaAgentsXML, Reads);
}

MM_HOST_CALL_AREA(MediaAgentViews) {
  MM_HOST_CALL(table, getMediaAgentsForRobo, Reads);
  MM_HOST_CALL(table, onMsgGetCloudVMManagementInfoReq, Reads);
  MM_HOST_CALL(table, onMsgCloudVMPowerManagementOperationReq, Writes);
}

namespace mm::mediaagentviews {

std::string statusText(int enabled, int softState, unsigned long locale) {
  char text[kTextSize];
  EvGetLocText(enabled >= 1 && softState >= 1 ? kMsgReady : kMsgOffline, text, sizeof text, locale);
  return text;
}

SystemText splitSystemText(const std::string& text) {
  static constexpr char kSeparator[] = ":-";
  const size_t first = text.find(kSeparator);
  if (first == std::string::npos) return {text, std::string()};
  const size_t last = text.rfind(kSeparator);
  return {text.substr(0, first), text.substr(last + 2)};
}

}  // namespace mm::mediaagentviews

using namespace mm::mediaagentviews;

namespace {

const char kInfoTag[] = "EvMMConfigMgr::onMsgGetMediaAgentInfoWC";
const char kPoliciesTag[] = "EvMediaMgr::onMsgGetStoragePolicyInfoAssociatedToMA";

// 1 when a flag column is above 0, else 0.
int flag(int value) { return value > 0 ? 1 : 0; }

}  // namespace

long EvMediaMgr::onMsgGetMediaAgentInfoXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kInfoTag);
  EvDebug& log = responder.log();
  EVGui::GetMediaAgentInfoWCReq request;
  EVGui::GetMediaAgentInfoWCResp reply;
  mm::request::XmlViewFrame frame(*this, responder);

  if (frame.open(request, text, "Error [%d] return from EVGui::GetMediaAgentInfoWCReq::unserialize.")) {
    std::string requested = request.getText(2);
    const std::string name = MyUTF8Text(requested);
    KVClient client(name.c_str(), false, 0);
    MMDebug debug(kInfoTag);
    MMHostDB hosts(debug);
    MMHost_t host;
    if (client.lookup(nullptr) != 0) {
      log.error("Error fetching media agent info. Error [%s]", client.getErrorString());
      frame.fail(kMsgDatabaseRead);
    } else if (hosts.getInfoByClientName(name.c_str(), host) != 0) {
      log.error("Failed to get info for media agent [%s] from MMHost table", FXString::ToString(requested).c_str());
      frame.fail(kMsgNotAMediaAgent);
    } else {
      ClientProperties properties(host.ClientId);
      std::string clientName;
      std::string description;
      std::string system;
      client.getName(clientName, nullptr);
      client.getClientDescription(description, nullptr);
      properties.getSimOSInfo(system, nullptr);
      const SystemText parts = splitSystemText(system);
      EVGui::MediaAgentInfoWC record;
      record.setInt(1, host.ClientId);
      record.setText(2, clientName);
      record.setText(7, description);
      record.setText(4, parts.system);
      record.setText(5, parts.hardware);
      // The status text follows the locale of the reply stream's request.
      record.setText(6, statusText(host.MMHostEnabled, host.MMHostSoftState, returnLocaleId(getSequenceNumber())));
      reply.setObject(1, record);
    }
  }
  frame.answer(reply, text, "Error [%d] return from KVGui::GetMediaAgentInfoWCReq::serialize.");
  return 0;
}

long EvMediaMgr::onMsgGetStoragePolicyInfoAssociatedToMA(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kPoliciesTag);
  EvDebug& log = responder.log();
  App::GetStoragePoliciesForMediaAgentReq request;
  App::GetStoragePoliciesForMediaAgentResp reply;
  App::GenericResp status;
  status.setInt(1, 0);
  reply.setObject(1, status);
  mm::request::XmlViewFrame frame(*this, responder);

  if (frame.open(request, text, "Error [%d] return from App::GetStoragePoliciesForMediaAgentReq::unserialize.")) {
    KvEntities::MediaAgentEntity mediaAgent;
    if (const VLMessageBase* named = request.findObject(1)) static_cast<VLMessageBase&>(mediaAgent) = *named;
    const int64_t requested = mediaAgent.getInt(0);
    const std::optional<int> clientId = mm::request::toId32(requested);
    MMDebug debug(kPoliciesTag);
    MMHostDB hosts(debug);
    MMHost_t host;
    if (!clientId) {
      log.error("MediaAgent id [%lld] of the request does not fit an id", static_cast<long long>(requested));
      frame.fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
    } else if (const int read = hosts.getInfo(*clientId, host); read != 0) {
      // A missing row keeps no error code of its own: the read's result (100)
      // stands for it, so the failure is never answered with code 0.
      const int code = hosts.getErrorCode() != 0 ? hosts.getErrorCode() : read;
      log.error(" Failed to get MediaAgent [Id = %d] information. Error [%d]", *clientId, code);
      frame.failWithCode(code, kMsgMediaAgentNotRead);
    } else {
      MMS2GetAGCsAssociatedWithMA copies(nullptr);
      copies.setIsolationType(4);
      copies.setValues(*clientId);
      MessageList* entries = reply.list(2);
      const int end = mm::request::eachRow(copies, [&](const MMS2GetAGCsAssociatedWithMA_t& r) {
        App::StoragePolicyInformationAssociatedToMA entry;
        entry.setObject(1, mediaAgent);
        KvEntities::StoragePolicyCopyEntity copy;
        copy.setInt(1, r.archCopyId);
        copy.setText(2, r.archGroupCopyName);
        copy.setInt(4, r.archGroupId);
        copy.setText(5, r.archGroupName);
        entry.setObject(2, copy);
        entry.setInt(3, flag(r.archCopyIdisAGDefault));
        entry.setInt(4, flag(r.MAisDefaultDPath));
        entry.setInt(5, flag(r.isNASProxyMA));
        entry.setInt(6, flag(r.isMADedupeStoreHost));
        entries->append(entry);
      });
      if (end != mm::db::kNoData) {
        log.error("Error fetching StoragePolicy information associated to MediaAgent [%d: %s] Error [%d:%s]",
                  *clientId, mediaAgent.getText(1).c_str(), end, copies.getErrorStr(end));
        frame.fail(kMsgDatabaseRead);
      }
    }
  }
  frame.answer(reply, text, "Error [%d] return from KVGui::GetStoragePoliciesForMediaAgentResp::serialize.");
  return 0;
}
