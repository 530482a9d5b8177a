// The elements of the media agent control request that change a setting of
// the media agent when the walk meets them, before and apart from any
// operation: its local patch cache location (7164), its patch location
// flag (7168), the software update cache agent it uses (8059) and the end
// of its maintenance (9775).  Each acts on the media agent id recorded so
// far (0 before the media agent id element) and is admitted for it right
// before its change; a refusal ends the request with the plain reply.  The
// update cache agent named must be an existing media agent the user may
// manage too (its cache status is reset, and the media agent takes its
// updates from it), else the request is refused the same way.  A
// current value that cannot be read counts as none (the value received is
// stored); a store that fails, or a value the change depends on (the agent
// it replaces) or a record shows (a name) that cannot be read, answers the
// request as failed, and its changes are undone.
#include <string>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "platform/clients/CKVPatchesUpdateDBServer.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/log/EvEvent.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMEntityActionDB.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr unsigned long kEventUpdateAgentChanged = 0x230004a8;  // local client name, agent id
constexpr int kParamMaintenanceTime = 0x550003ed;
constexpr int kParamMaintenanceZone = 0x550003f2;
constexpr char kMaintenanceText[] = "MediaAgent Maintenance";
// The entity action of a media agent's maintenance end.
constexpr int kMediaAgentEntity = 10;
constexpr int kMaintenanceAction = 16;
// The central server's own client: the local client of this service.
constexpr int kLocalClient = 2;
constexpr int kPropertyMissing = -1;  // ClientProperties: no such property

// True when the cache status of the update agents concerned is to be reset:
// unless "UpdateFlags"/"nPerformOptimalSyncup" exists and is 0.
bool resetCacheStatus() {
  KVPlatformInfo registry;
  unsigned long value = 1;
  return !registry.getNumber("UpdateFlags", "nPerformOptimalSyncup", &value) || value != 0;
}

}  // namespace

Step Request::patchCachePath(const mm::request::ElementView& element) {
  const std::string location(element.text(0));
  ClientProperties properties(m_state.mediaAgentId);
  std::string current;
  if (const int code = properties.getPatchLocalLocation(current)) {
    m_responder.log().error("Error [%d] returned from getPatchLocalLocation.", code);
  }
  if (current == location) return Step::Next;
  if (const mm::request::Refusal refused = admitMediaAgent(m_state.mediaAgentId)) return refusePlain(refused.text());
  if (const int code = properties.setPatchLocalLocation(location); code != 0) return storeFailed(code, "Error returned from setPatchLocalLocation.");
  return Step::Next;
}

Step Request::patchCacheFlag(const mm::request::ElementView& element) {
  const unsigned long long flag = static_cast<unsigned int>(element.word(0));
  ClientProperties properties(m_state.mediaAgentId);
  unsigned long long current = 0;
  if (const int code = properties.getPatchLocationFlag(current)) {
    m_responder.log().error("Error [%d] returned from getPatchLocationFlag.", code);
  }
  if (current == flag) return Step::Next;
  if (const mm::request::Refusal refused = admitMediaAgent(m_state.mediaAgentId)) return refusePlain(refused.text());
  if (const int code = properties.setPatchLocationFlag(flag); code != 0) return storeFailed(code, "Error returned from setPatchLocationFlag.");
  return Step::Next;
}

Step Request::updateCacheAgent(const mm::request::ElementView& element) {
  const int agent = element.word(0);
  ClientProperties properties(m_state.mediaAgentId);
  int previous = 0;
  // The agent replaced has its cache status reset: it must be known.
  if (const int code = properties.getUpdateCacheAgentId(previous); code != 0 && code != kPropertyMissing) {
    return databaseFailed("The update cache agent of the media agent could not be read.");
  }
  if (agent == previous) return Step::Next;
  if (const mm::request::Refusal refused = admitMediaAgent(m_state.mediaAgentId)) return refusePlain(refused.text());
  // The agent named is a media agent whose cache the media agent will use
  // and whose cache status is reset: one that exists and the user may
  // manage.  Agents 0 and 1 name no cache of their own.
  if (agent != 0 && agent != 1) {
    EvSecurityCheck check(who().sequence);
    if (const mm::request::Refusal refused =
            EvMediaMgr::mediaAgentManageRefusal(check, who(), static_cast<long>(check.getLocalDomionId()), agent)) {
      m_responder.log().error("The update cache agent [%d] is refused: %s", agent, refused.text().c_str());
      return refusePlain(refused.text());
    }
  }
  if (const int code = properties.setUpdateCacheAgentId(agent); code != 0) return storeFailed(code, "Error returned from setUpdateCacheAgentId.");
  std::string localClient;
  // A central server without a client row of its own is named by nothing.
  if (const int code = KVClient(kLocalClient).getName(localClient, nullptr); code != 0 && code != mm::db::kNoData) {
    unreadForRecord("The name of the local client");
  }
  EvEvent event(kTag);
  event.setLocaleId(who().sequence);
  event << localClient.c_str() << agent;
  event.setMAClientId(m_state.mediaAgentId);
  event.InfoEvent(kEventUpdateAgentChanged, 0, 0);
  // Agents 0 and 1 are no caches of their own: their status is never reset.
  if (resetCacheStatus()) {
    CKVPatchesUpdateDBServer patches;
    if (previous != 0 && previous != 1) {
      EvDebug().Debug("onMsgMediaAgentControl",
                      "Setting the remote cache uaId %d status to invalid as the client is removed from it's "
                      "associated clients.",
                      previous);
      if (patches.SetUpdateAgentCacheStatus(previous, 0, CKVPatchesUpdateDBServer::kCacheInvalid, false, false) != 0)
        return databaseFailed("The cache status of the update cache agent replaced could not be reset.");
    }
    if (agent != 0 && agent != 1) {
      EvDebug().Debug("onMsgMediaAgentControl",
                      "Setting the remote cache uaId %d status to invalid as the client is added to it's "
                      "associated clients.",
                      agent);
      if (patches.SetUpdateAgentCacheStatus(agent, 0, CKVPatchesUpdateDBServer::kCacheInvalid, false, false) != 0)
        return databaseFailed("The cache status of the new update cache agent could not be reset.");
    }
  }
  return Step::Next;
}

Step Request::maintenance(const mm::request::ElementView& element) {
  const int first = element.word(0);
  const int second = element.word(1);
  if (const mm::request::Refusal refused = admitMediaAgent(m_state.mediaAgentId)) return refusePlain(refused.text());
  MMDebug debug;
  MMEntityActionDB actions(debug);
  std::string timeBefore, zoneBefore, timeAfter, zoneAfter;
  // Stored as (time zone, time): the second value, then the first.
  if (actions.setOrUpdateEnableTime(m_state.mediaAgentId, kMediaAgentEntity, kMaintenanceAction, second, first,
                                    timeBefore, zoneBefore, timeAfter, zoneAfter) != 0) {
    return databaseFailed("The maintenance time of the media agent could not be stored.");
  }
  addMediaAgentParam();
  if (timeBefore != timeAfter) m_audit.paramChange(kParamMaintenanceTime, timeBefore, timeAfter, kMaintenanceText);
  if (zoneBefore != zoneAfter) m_audit.paramChange(kParamMaintenanceZone, zoneBefore, zoneAfter, kMaintenanceText);
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol
