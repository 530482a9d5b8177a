// The client property document of the media agent control request: the
// EVGui::GenericXMLClientProperty text of every 9002 element, joined in
// request order and applied after the walk.  Its registry task names a
// client and lists registry keys: they are saved for that client, each
// change written as an audit record of its own with the save, then pushed
// to the client when the save changed anything (the push commits the save
// and its records).  A document that cannot be read or names no client is
// logged and skipped; one that names a client the user may not manage is
// refused: the request answers the refusal, and no key is saved.  A save
// that fails, or a media agent whose operating system is not known (keys
// are never saved for one of operating system 3), answers the request as
// failed; a push that fails answers that the keys were stored and not
// pushed: the push commits them first.
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/frame/RequestIds.h"
#include "platform/msg/MessageClasses.h"
#include "platform/registry/KvRegistryManagerSvr.h"
#include "platform/registry/RegCommandlineDiff.h"
#include "platform/registry/RegGuiDiff.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr int kAuditOperation = 0x5400007a;
constexpr int kClientEntity = 3;
// The operating system whose media agents take no registry keys this way.
constexpr long long kSkippedOperatingSystem = 3;
// "Failed to set the MediaAgent properties.": the keys were not saved.
constexpr unsigned long kMsgRegistryNotPushed = 0x230003c0;

}  // namespace

Step Request::applyPropertyDocument() {
  EvDebug& log = m_responder.log();
  log.debugLvl(7, "Recvd xml Client Property [%s]", m_state.propertyDocument.c_str());
  if (VLMessageBase::Initialize() != 0) {
    log.error("Error. Failed to initialize EVGui::GenericXMLClientProperty");
    return Step::Next;
  }
  EVGui::GenericXMLClientProperty document;
  if (document.unserialize(m_state.propertyDocument) != 0) {
    log.error("Error. Failed to unserialize EVGui::GenericXMLClientProperty");
    return Step::Next;
  }
  const VLMessageBase* task = document.findObject(1);
  const VLMessageBase* client = task ? task->findObject(1) : nullptr;
  if (client == nullptr || !client->isSet(0)) return Step::Next;
  const std::optional<int> clientId = mm::request::toId32(client->getInt(0));
  if (!clientId) {
    log.error("The client property document names client [%lld], which is no client id",
              static_cast<long long>(client->getInt(0)));
    return Step::Next;
  }
  const std::string clientName = client->getText(1);
  if (m_state.mediaAgentOsUnread) {
    return databaseFailed("The operating system of the media agent is not known: no registry key is saved.");
  }
  if (m_state.mediaAgentOsId == kSkippedOperatingSystem) return Step::Next;
  if (const mm::request::Refusal refused = admitClient(*clientId)) {
    log.error("The registry keys of client [%d] are not saved: %s", *clientId, refused.text().c_str());
    return fail(refused.text());
  }

  KvEntities::GenericEntity entity;
  entity.setInt(0, kClientEntity);
  entity.setInt(1, *clientId);
  if (!clientName.empty()) entity.setText(2, clientName);
  std::list<KvRegistryManagerSvr::registryKeyDiff> differences;
  RegGuiDiff gui(differences);
  RegCommandlineDiff commandLine(gui, entity, nullptr);
  KvRegistryManagerSvr registry(nullptr);
  std::vector<App::RegistryKeyInfo> keys;
  registry.EvGuiToApp(task->findList(3), keys);
  bool pushNeeded = false;
  if (registry.saveRegistryKeysFromCLI(entity, keys, commandLine, pushNeeded) != 0) {
    return databaseFailed("Error. Failed to Save RegistryKeys.");
  }
  // Written before the push: the push commits the keys saved, and they
  // are never kept without their records.
  for (const KvRegistryManagerSvr::registryKeyDiff& difference : differences) {
    if (mm::request::AuditRecord(kClientEntity, *clientId, kAuditOperation, who().user)
            .paramTexts(difference.messageId, difference.texts)
            .write() != 0) {
      return databaseFailed("The audit record of a registry key change could not be written.");
    }
    m_alert.SetComments(static_cast<unsigned long>(difference.messageId));
    for (const std::string& text : difference.texts) m_alert << text.c_str();
  }
  if (pushNeeded && !writeAuditSoFar()) return fail(text(kMsgRegistryNotPushed));
  // The push commits the keys saved with their records; it only informs
  // the client (platform/effects/CallRoles.h): a push that fails is logged
  // and the request goes on with the keys stored.
  if (pushNeeded && registry.pushRegistryKeysToClient(*clientId, false) != 0) {
    log.error("Failed to update the registry keys on the client [clinetid:%lu]",
              static_cast<unsigned long>(static_cast<unsigned int>(*clientId)));
  }
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol
