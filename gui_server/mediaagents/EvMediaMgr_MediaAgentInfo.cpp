// The media agent information area: the media agent list (reply 1021), the
// properties of one media agent (8091) and its children (1043), the
// compatible media agents of a drive pool or storage policy (1106), the
// media agents of a library (1108), the retired properties-from-client
// request (8093) and the index cache profiles (9429).  This file registers
// the handlers, frames each reply and builds the list; the properties block
// lives in _properties.cpp and _indexCache.cpp, the children, compatible and
// library lists in _children.cpp, the profile lists in _catalog.cpp.
//
// Every request here reads: no transaction of its own, nothing written.  The
// list shows only the media agents the user may see (the list procedure
// filters by the user's rights), and with a capability word only those the
// visibility check leaves.
#include <cstdint>
#include <string>

#include "Db/Proc/MMS2GetMediaAgentList.h"
#include "Db/Tbl/MMPowerMgmtHost.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentInfo.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentViews.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/security/EvBrowserSession.h"
#include "platform/security/EvVisibilityCheck.h"

MM_HOST_CALL_AREA(MediaAgentInfo) {
  MM_HOST_CALL(table, onMsgGetMediaAgents, Reads);
  MM_HOST_CALL(table, onMsgGetMediaAgentProperty, Reads);
  MM_HOST_CALL(table, onMsgGetMediaAgentChildren, Reads);
  MM_HOST_CALL(table, onMsgGetCompatMediaAgentList, Reads);
  MM_HOST_CALL(table, onMsgGetMediaAgentsForMagLib, Reads);
  MM_HOST_CALL(table, onMsgGetMediaAgentPropertyFromClient, Reads);
  MM_HOST_CALL(table, onMsgGetCatalogServers, Reads);
}

namespace el = mm::request::elements;
using namespace mm::mediaagentinfo;

namespace {

const char kListTag[] = "EvMediaMgr::lookupMediaAgents";
// The source file name the power-management failure line names.
const char kSourceName[] = "EVMMGUIServerMAInfo";

// Elements of a list row (besides the shared ones).
constexpr unsigned long kDisplayName = 9004;
constexpr unsigned long kCapabilities = 2422;
constexpr unsigned long kEnabledMark = 7460;
constexpr unsigned long kReleaseId = 9062;
constexpr unsigned long kPatchStatus = 8578;
constexpr unsigned long kPreConfigured = 7658;
constexpr unsigned long kRoles = 9817;
constexpr unsigned long kStatus = 2212;
constexpr unsigned long kSoftState = 16074;
constexpr unsigned long kSystemOs = 8501;
constexpr unsigned long kHardware = 8502;
constexpr unsigned long kBuild = 2210;
constexpr unsigned long kCentorServer = 7922;
constexpr unsigned long kVirtual = 9176;
constexpr unsigned long kAttribute = 8147;
constexpr unsigned long kDescription = 8153;
constexpr unsigned long kIsCatalogServer = 9431;
constexpr unsigned long kMaxReservations = 9155;
constexpr unsigned long kFlags = 9664;
constexpr unsigned long kInstalledTime = 9792;
constexpr unsigned long kPowerEnabled = 16269;
constexpr unsigned long kPowerStatus = 9789;

// The mark of an enabled media agent (7460) and of a preconfigured one (7658).
constexpr int kEnabledValue = 0x80;
constexpr int kPreConfiguredValue = 0x20;

// Parameter word N of a lookup request.
unsigned long word(const MessageInfo* info, size_t n) { return info->parameterWord(n); }

}  // namespace

bool EvMediaMgr::onMsgGetMediaAgents(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaAgents", kListReply, {}, [&] {
    return lookupMediaAgents(info, word(info, 1), word(info, 2), word(info, 3));
  });
}

bool EvMediaMgr::onMsgGetMediaAgentProperty(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaAgentProperty", kPropertiesReply, {2},
                                   [&] { return lookupMediaAgentProperties(info, word(info, 1), word(info, 2)); });
}

bool EvMediaMgr::onMsgGetMediaAgentChildren(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaAgentChildren", kChildrenReply, {2},
                                   [&] { return lookupMediaAgentChildren(info, word(info, 1), word(info, 2)); });
}

// Words: 1 the domain, 2 the drive pool (0: storage policy mode), 3 the
// storage policy; the lookup takes them as (2, 3, 1).
bool EvMediaMgr::onMsgGetCompatMediaAgentList(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetCompatMediaAgentList", kCompatibleReply,
                                   {1, 2, 3},
                                   [&] { return lookupCompatMediaAgents(word(info, 2), word(info, 3), word(info, 1)); });
}

bool EvMediaMgr::onMsgGetMediaAgentsForMagLib(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaAgentsForMagLib", kLibraryMediaAgentsReply,
                                   {2}, [&] { return lookupMediaAgentsForNonMagLib(word(info, 2), word(info, 1)); });
}

// The console no longer fills this sheet from here: the reply stays empty.
bool EvMediaMgr::onMsgGetMediaAgentPropertyFromClient(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaAgentPropertyFromClient", kFromClientReply,
                                   {}, [] { return true; });
}

bool EvMediaMgr::onMsgGetCatalogServers(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetCatalogServers", kCatalogServersReply, {},
                                   [&] { return lookupIndexCacheProfiles(info, word(info, 1)); });
}

// One row per media agent: the procedure returns several rows of one media
// agent one after the other, and only the first written counts.  A row the
// visibility check leaves out is not written, so the next row of the same
// media agent is checked again.
bool EvMediaMgr::lookupMediaAgents(MessageInfo* info, unsigned long word1, unsigned long word2, unsigned long word3) {
  EvDebug log(kListTag);
  EvBrowserSession browserSession(static_cast<unsigned long>(identity().user));
  if (browserSession.isBrowserSessionValid(info->browserSessionId) != 1) {
    log.error("Browser session id [%u] has been closed.", static_cast<unsigned>(info->browserSessionId));
    return false;
  }
  const mm::request::Identity who = identity();
  MMDebug debug(kListTag);
  MMMiscDB misc(debug);
  const bool powerManagement = misc.isPowerManagementFeatureEnabled() != 0;
  const bool filtered = word2 != 0;
  if (!filtered) GetMMSummaryPage(info, kListReply, 0, 0);

  MMS2GetMediaAgentList list(nullptr);
  list.setIsolationType(4);
  list.setValues(who.user, 0, 0);
  int lastWritten = 0;
  bool powerReadFailed = false;
  const int read = mm::request::eachRow(list, [&](const MMS2GetMediaAgentList_t& r) -> bool {
    const int id = r.o_hostClientId;
    if (id == lastWritten) return true;
    unsigned long long visible = 0;
    if (filtered) {
      const auto capabilities = static_cast<unsigned long long>(r.o_Capabilities);
      EvVisibilityCheck::GetCapabilityBitsToLook(word2, word3, capabilities, capabilities, visible);
      if (visible == 0) return true;
    }
    el::addIdText(*this, kMediaAgent, id, r.o_hostName);
    el::addText(*this, kDisplayName, r.o_hostDisplayName);
    if (filtered) el::addInts(*this, kCapabilities, {static_cast<int32_t>(visible & 0xffffffffu), 0});
    el::addIdText(*this, kNetworkName, id, r.o_hostNetworkName);
    el::addInt(*this, kEnabledMark, r.o_enabled > 0 ? kEnabledValue : 0);
    el::addInt(*this, kReleaseId, r.o_ReleaseId);
    el::addIdText(*this, kPatchStatus, r.o_patchStatus, "");
    el::addInt(*this, kPreConfigured, r.o_isPreConfigured != 0 ? kPreConfiguredValue : 0);
    int roles = 0;
    MMHostDB hosts(debug);
    if (hosts.getEnabledRoles(id, roles) != 0) roles = 0;
    el::addInt(*this, kRoles, roles);
    lastWritten = id;

    if (info->includeProperties) {
      lookupMediaAgentProperties(info, word1, static_cast<unsigned long>(id));
    } else {
      el::addIdText(*this, kStatus, r.o_numLibraries,
                    mm::mediaagentviews::statusText(r.o_enabled, r.o_softState, who.locale));
      el::addInt(*this, kSoftState, r.o_softState);
      el::addIdText(*this, kSystemOs, r.o_SystemOsId, r.o_SystemOsVersion);
      el::addIdText(*this, kHardware, 0, r.o_SystemHardWare);
      el::addText(*this, kBuild, r.o_SoftWareBuildId);
      el::addIdText(*this, kCentorServer, r.o_isCentorServer, "");
      el::addInt(*this, kVirtual, r.o_isVirtualClient != 0 ? 1 : 0);
      el::addInt(*this, kAttribute, r.o_attribute);
      el::addText(*this, kDescription, r.o_description != nullptr ? r.o_description : "");
      el::addInt(*this, kIsCatalogServer, r.o_isMACatalogServer);
      el::addInt(*this, kMaxReservations, r.o_MAMaxReservations);
      el::addInt(*this, kFlags, r.o_flags);
      el::addInt(*this, kInstalledTime, r.o_InstalledTime);
      if (powerManagement) {
        int enabled = 0;
        int status = 0;
        if (misc.isHostApplicableForPowerManagement(id)) {
          MMPowerMgmtHost host(nullptr);
          host.setWhere("HostId = %d", id);
          const int code = getOneRow(&host, false, -1, 0);
          if (code == mm::db::kOk) {
            enabled = host.getDataPtr()->isEnabled;
            status = host.getDataPtr()->PowerStatus;
          } else if (code != mm::db::kNoData) {
            log.error(":%s:%d: DB query failed on MMPowerMgmtHost table, where = {HostId = %d}, retcode = %d.",
                      kSourceName, __LINE__, id, code);
            powerReadFailed = true;
            return false;
          }
        }
        el::addInt(*this, kPowerEnabled, enabled);
        el::addInt(*this, kPowerStatus, status);
      }
      el::addInt(*this, kRowEnd, 1);
    }
    if (info->includeChildren) lookupMediaAgentChildren(info, word1, static_cast<unsigned long>(id));
    return true;
  });
  if (powerReadFailed) return false;
  if (read != mm::db::kNoData) log.error("Error retrieving media agent list, error = %s", list.getErrorStr(read));
  return true;
}
