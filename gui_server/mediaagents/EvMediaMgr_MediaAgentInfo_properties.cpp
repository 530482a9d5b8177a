// The properties block of one media agent (reply 8091, and each row of the
// media agent list that asks for properties): its platform, software
// version, media agent row, analytics and index server associations,
// packages, data pipe, patch cache and update cache agents, virtual and
// physical nodes, the storage policy copies and deduplication databases
// that use it, its update baseline, its index cache settings
// (_indexCache.cpp), maintenance, power management and network retry
// settings and its summary page, closed by a row end.
//
// Only a failed version read ends the block early (false, no row end);
// every other failure is logged and leaves its elements out.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Db/Cursor/MMS2GetMediaAgentInfo.h"
#include "Db/Cursor/getPatchUpdateAgentInfo.h"
#include "Db/Proc/AppGetVMorPMAssociation.h"
#include "Db/Proc/AppGetVersionInfoForClient.h"
#include "Db/Proc/App_SolrIndexServerAssociation.h"
#include "Db/Proc/MMGetDDBEnginesONMA.h"
#include "Db/Proc/MMS2GetAGCsAssociatedWithMA.h"
#include "Db/Proc/RptGetUpdateBaseline.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/App_BrinkDriveAssociation.h"
#include "Db/Tbl/SimInstalledPackages.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentInfo.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentViews.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestRecord.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVSimDb.h"
#include "platform/clients/KVSimSystemOS.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMEntityActionDB.h"
#include "platform/mmdb/MMMiscDB.h"

namespace el = mm::request::elements;
using namespace mm::mediaagentinfo;

namespace {

const char kTag[] = "EvMediaMgr::lookupMediaAgentProperties";

// Elements of the block, in the order they are written.
constexpr unsigned long kSystemOs = 8501;          // {os id; name}
constexpr unsigned long kHardware = 8502;          // {hardware id; name}
constexpr unsigned long kVersion = 2210;           // text
constexpr unsigned long kPowerApplicable = 9781;   // 32-bit
constexpr unsigned long kDescription = 8153;       // text, in pieces
constexpr unsigned long kEnabledMark = 7460;       // 32-bit
constexpr unsigned long kCentralHostName = 2063;   // {id; central server host name}
constexpr unsigned long kCentorServer = 7922;      // {is central server; ""}
constexpr unsigned long kAttributes = 8147;        // 32-bit
constexpr unsigned long kScanInterval = 8148;      // 32-bit
constexpr unsigned long kStatus = 2212;            // {libraries; status text}
constexpr unsigned long kOfflineReason = 8374;     // text
constexpr unsigned long kInstallDir = 9085;        // {0; folder}
constexpr unsigned long kMaxReservations = 9155;   // 32-bit
constexpr unsigned long kRoles = 9817;             // 32-bit
constexpr unsigned long kCatalogFlags = 9432;      // 32-bit
constexpr unsigned long kAnalytics = 16126;        // 32-bit
constexpr unsigned long kIndexServer = 16127;      // text
constexpr unsigned long kIndexServerClient = 16701;  // text
constexpr unsigned long kFileSync = 16107;         // 32-bit count
constexpr unsigned long kPackageA = 8318;          // 32-bit
constexpr unsigned long kPackageB = 8330;          // 32-bit
constexpr unsigned long kDataPipe = 2371;          // {0; interface}
constexpr unsigned long kPatchLocation = 7164;     // text
constexpr unsigned long kPatchFlag = 7168;         // 32-bit
constexpr unsigned long kUpdateCacheAgent = 8059;  // {agent; short name}
constexpr unsigned long kLocalCacheAgent = 8060;   // {agent; short name}
constexpr unsigned long kAssociatedClient = 9235;  // {id; name}
constexpr unsigned long kPhysicalNode = 9236;      // {id; short name}
constexpr unsigned long kPolicyCopy = 9157;        // 536-byte record
constexpr unsigned long kDedupDatabase = 9623;     // 800-byte record
constexpr unsigned long kBaseline = 9245;          // record of 1,033 + delta bytes
constexpr unsigned long kMaintenance = 9775;       // 8 bytes: time, then zone
constexpr unsigned long kPowerManagement = 16269;  // 32-bit
constexpr unsigned long kNetworkRetry = 15915;     // 12 bytes

// Texts by message id.
constexpr unsigned long kMsgOsUnknown = 0x23000373;
constexpr unsigned long kMsgNoDataPipe = 0x42000021;

// Packages and entity action of the installation's services.
constexpr int kVersionPackage = 1002;
constexpr int kVersionFlags = 0x2000000;
constexpr int kAnalyticsPackage = 55;
constexpr int kPackageAId = 1004;
constexpr int kPackageBId = 1006;
constexpr int kPackageARelease = 15;        // from this release on, package A counts as installed
constexpr int kUpdateCacheAgentsRelease = 12;  // above this release id, update cache agents are listed
constexpr int kMediaAgentEntity = 10;
constexpr int kEndOfMaintenance = 16;
// The central server's own client.
constexpr int kCentorClient = 2;
// The bit of an update baseline status that takes the update delta as it is.
constexpr int kBaselineUpdateOnly = 0x10;

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// The short name of CLIENTID; "" when it cannot be read.
std::string shortName(int clientId) {
  std::string name;
  KVClient client(clientId);
  if (client.getShortName(name, nullptr) != 0) name.clear();
  return name;
}

// 1 when the client has package PACKAGEID, else 0 (a failed read logged).
int installed(ClientProperties& properties, int packageId, EvDebug& log) {
  bool yes = false;
  if (const int code = properties.isInstalled(packageId, yes)) {
    log.error("Error Looking up client properties failed [%s]", ("database error " + std::to_string(code)).c_str());
    return 0;
  }
  return yes ? 1 : 0;
}

// The delta text of an update baseline row.
std::string baselineDelta(const RptGetUpdateBaseline_t& b) {
  const std::string update = orEmpty(b.o_baselineDeltaUpdate);
  if ((b.o_status & kBaselineUpdateOnly) != 0) return update;
  const std::string servicePack = orEmpty(b.o_baselineDeltaSP);
  return servicePack.empty() ? update : "SP" + servicePack;
}

}  // namespace

bool EvMediaMgr::lookupMediaAgentProperties(MessageInfo* info, unsigned long word1, unsigned long mediaAgentId) {
  EvDebug log(kTag);
  const std::optional<int> id = mm::request::unsignedToId32(mediaAgentId);
  if (!id) {
    log.error("Media agent id [%lu] does not fit an id", mediaAgentId);
    return false;
  }
  const int ma = *id;
  const unsigned long locale = identity().locale;
  MMDebug debug(kTag);
  MMMiscDB misc(debug);
  ClientProperties properties(ma);

  // 1. Platform.
  KVClient client(static_cast<int>(word1), ma);
  int osId = 0;
  if (client.getOperatingSystemId(osId, nullptr) != 0) log.error("Lookup System OS by client failed");
  KVSimSystemOS os;
  os.setFocus(KVPI_Focus::getFocus());
  if (!os.lookupSystemOS(static_cast<unsigned long>(osId)) && osId == 0) {
    log.error("Lookup System OS failed");
    const std::string unknown = mm::request::locText(kMsgOsUnknown, locale);
    el::addIdText(*this, kSystemOs, 0, unknown);
    el::addIdText(*this, kHardware, 0, unknown);
  } else {
    el::addIdText(*this, kSystemOs, os.getOSId(), os.getOSName());
    el::addIdText(*this, kHardware, os.getHardwareId(), os.getHardwareName());
  }

  // 2. Version: the block cannot be told without it.
  KVSimDb inventory;
  std::string release;
  std::string servicePack;
  if (const int code = inventory.GetVersionInfo(ma, kVersionPackage, kVersionFlags, release, servicePack, nullptr)) {
    log.error("Could not read the version of media agent [%d], error [%d]: %s", ma, code, inventory.getErrorString());
    return false;
  }
  const int releaseNumber = std::atoi(release.c_str());
  AppGetVersionInfoForClient version(nullptr);
  version.setValues(ma);
  if (const int code = getOneRow(&version, false, -1, 0)) {
    log.error("Could not read the version text of media agent [%d], error = %s", ma, version.getErrorStr(code));
    return false;
  }
  el::addText(*this, kVersion, orEmpty(version.getDataPtr()->versionInfo));

  // 3. The media agent row.
  MMS2GetMediaAgentInfo row(nullptr);
  row.setIsolationType(4);
  row.setValues(ma);
  if (const int code = getOneRow(&row, false, -1, 0)) {
    log.error("Error retrieving media agent info for media agent %lu, error = %s", mediaAgentId,
              row.getErrorStr(code));
  } else {
    const MMS2GetMediaAgentInfo_t& m = *row.getDataPtr();
    el::addIdText(*this, kMediaAgent, ma, m.o_hostName);
    el::addInt(*this, kPowerApplicable, misc.isHostApplicableForPowerManagement(ma) ? 1 : 0);
    el::addTextPieces(*this, kDescription, orEmpty(m.o_description));
    el::addInt(*this, kEnabledMark, m.o_enabled > 0 ? 0x80 : 0);
    el::addIdText(*this, kNetworkName, ma, m.o_hostNetworkName);
    el::addIdText(*this, kCentralHostName, ma, m.o_ctHostName);
    el::addIdText(*this, kCentorServer, m.o_isCentorServer, "");
    el::addInt(*this, kAttributes, m.o_MAAttributes);
    el::addInt(*this, kScanInterval, m.o_scanIntervalInSec);
    el::addIdText(*this, kStatus, m.o_numLibraries,
                  mm::mediaagentviews::statusText(m.o_enabled, m.o_softState, locale));
    if (!(m.o_softState >= 1 && m.o_enabled >= 1)) {
      std::string reason;
      int messageId = 0;
      KVMMDBbase::getMediaAgentOfflineString(static_cast<HostOfflineReasons>(m.o_MAOfflineReason), reason, messageId,
                                             static_cast<int>(locale));
      el::addText(*this, kOfflineReason, reason.empty() ? std::string() : "[" + reason + "]");
    }
    el::addIdText(*this, kInstallDir, 0, m.o_MAInstallDir);
    el::addInt(*this, kMaxReservations, m.o_MAMaxReservations);
    el::addInt(*this, kRoles, m.o_rolesBitMask);
    el::addIdText(*this, kCatalogServer, m.o_catalogServerClientId, m.o_catalogServerName);
    el::addInt(*this, kCatalogFlags, m.o_flags);
    lookupCatalogServers(info, word1);
  }

  // 4. Analytics package.
  SimInstalledPackages analytics(nullptr);
  analytics.setWhere("ClientId = %d and simPackageID = %d", ma, kAnalyticsPackage);
  const bool hasAnalytics = getOneRow(&analytics, false, -1, 0) == mm::db::kOk;
  if (hasAnalytics) log.debugLvl(7, "Analytics package is installed on MA [%lu]", mediaAgentId);
  el::addInt(*this, kAnalytics, hasAnalytics ? 1 : 0);

  // 5. The index server (a search cloud's pseudo client) the media agent serves.
  APP_Client indexServer(nullptr);
  indexServer.setWhere(
      "Id IN (SELECT pseudoClientId FROM DM2Cloud C (NOLOCK) JOIN  DM2SearchServerCoreinfo S (NOlock) ON S.cloudId "
      "= C.cloudID WHERE S.ClientId = %d and S.cloudType IN ( 1,4,5))",
      ma);
  std::string indexServerName;
  int pseudoClient = 0;
  const int indexRead = getOneRow(&indexServer, false, -1, 0);
  if (indexRead == mm::db::kOk) {
    indexServerName = indexServer.getDataPtr()->name;
    pseudoClient = indexServer.getDataPtr()->id;
    log.debugLvl(7, "Index Server Name: [%s]", indexServerName.c_str());
  } else if (indexRead != mm::db::kNoData) {
    log.error("Could not read the index server of media agent [%d], error = %s", ma,
              indexServer.getErrorStr(indexRead));
  }
  el::addText(*this, kIndexServer, indexServerName);

  // 6. Index server associations: one empty element when there is none.
  App_SolrIndexServerAssociation solr(nullptr);
  solr.setValues(ma);
  int solrRows = 0;
  const int solrRead = mm::request::eachRow(solr, [&](const App_SolrIndexServerAssociation_t& s) {
    ++solrRows;
    el::addText(*this, kIndexServerClient, s.o_indexServerClientName);
  });
  if (solrRead != mm::db::kNoData)
    log.error("Could not read the index server associations of media agent [%d], error = %s", ma,
              solr.getErrorStr(solrRead));
  if (solrRows == 0) el::addText(*this, kIndexServerClient, "");

  // 7. File-sync associations of the index server's pseudo client.
  App_BrinkDriveAssociation fileSync(nullptr);
  fileSync.setWhere("entityType = 3 AND entityId=%d", pseudoClient);
  int fileSyncCount = 0;
  if (const int code = fileSync.getRowsInTable(&fileSyncCount, true)) {
    log.error("Could not count the file-sync associations of client [%d], error = %s", pseudoClient,
              fileSync.getErrorStr(code));
    fileSyncCount = 0;
  }
  el::addInt(*this, kFileSync, fileSyncCount);

  // 8. Packages.
  el::addInt(*this, kPackageA, releaseNumber >= kPackageARelease ? 1 : installed(properties, kPackageAId, log));
  el::addInt(*this, kPackageB, installed(properties, kPackageBId, log));

  // 9. Data pipe interface.
  std::string dataPipe;
  if (properties.getDataPipeInterface(dataPipe) != 0) {
    log.error("%s", mm::request::locText(kMsgNoDataPipe, 0).c_str());
    dataPipe.clear();
  }
  el::addIdText(*this, kDataPipe, 0, dataPipe);

  // 10. Patch cache.
  std::string patchLocation;
  if (const int code = properties.getPatchLocalLocation(patchLocation)) {
    log.error("Error [%d] returned from getPatchLocalLocation.", code);
  } else {
    el::addText(*this, kPatchLocation, patchLocation);
  }
  unsigned long long patchFlag = 0;
  if (const int code = properties.getPatchLocationFlag(patchFlag)) {
    log.error("Error [%d] returned from getPatchLocationFlag.", code);
  } else {
    el::addInt(*this, kPatchFlag, static_cast<int32_t>(patchFlag));
  }

  // 11. Update cache agents.
  int releaseId = 0;
  KVClient self(ma);
  if (self.getReleaseId(releaseId, nullptr) == 0 && releaseId > kUpdateCacheAgentsRelease) {
    int agent = 0;
    if (const int code = properties.getUpdateCacheAgentId(agent)) {
      log.error("Error [%d] returned from getUpdateCacheAgentId.", code);
    } else if (agent == 0) {
      el::addIdText(*this, kUpdateCacheAgent, 0, "");
    } else {
      GetPatchUpdateAgentInfo one(nullptr);
      one.setValues(agent, 0);
      if (getOneRow(&one, false, -1, 0) != mm::db::kOk || one.getDataPtr()->isDeleted != 0) {
        el::addIdText(*this, kUpdateCacheAgent, 0, "");
      } else {
        el::addIdText(*this, kUpdateCacheAgent, agent, shortName(one.getDataPtr()->clientId));
      }
    }
    GetPatchUpdateAgentInfo agents(nullptr);
    agents.setValues(0, 0);
    const int read = mm::request::eachRow(agents, [&](const GetPatchUpdateAgentInfo_t& a) {
      if (a.isLocalDrive != 0) el::addIdText(*this, kLocalCacheAgent, a.id, shortName(a.clientId));
    });
    if (read != mm::db::kNoData)
      log.error("Could not read the update cache agents, error = %s", agents.getErrorStr(read));
  }

  // 12. Virtual and physical node.
  int physicalNode = 0;
  bool foundNode = false;
  bool isVirtual = false;
  if (const int code = properties.isVirtualClient(isVirtual)) {
    log.error("Error [%d] returned from isVirtualClient.", code);
  } else {
    AppGetVMorPMAssociation associated(nullptr);
    associated.setValues(ma, isVirtual ? 0 : 1);
    int associatedRows = 0;
    const int read = mm::request::eachRow(associated, [&](const AppGetVMorPMAssociation_t& a) {
      ++associatedRows;
      el::addIdText(*this, kAssociatedClient, a.o_ClientId, a.o_ClientName);
    });
    if (read != mm::db::kNoData)
      log.error("Could not locate any Virtual/Physical Client List. %s\n", associated.getErrorStr(read));
    if (associatedRows > 0) {
      int node = 0;
      const int code = ma == kCentorClient ? properties.getCentorCurrentPhysicalNode(node)
                                           : properties.getCurrentPhysicalNode(node);
      if (code != 0) {
        log.error("Database error [%d] while getting the physical client for clientId [%lu]", code, mediaAgentId);
      } else {
        physicalNode = node;
        foundNode = true;
        el::addIdText(*this, kPhysicalNode, node, shortName(node));
      }
    }
  }

  // 13. Storage policy copies that use the media agent.
  MMS2GetAGCsAssociatedWithMA copies(nullptr);
  copies.setIsolationType(4);
  copies.setValues(ma);
  int read = mm::request::eachRow(copies, [&](const MMS2GetAGCsAssociatedWithMA_t& c) {
    mm::request::FixedRecord record(536);
    record.putInt32(0, c.archCopyId);
    record.putText(4, 256, orEmpty(c.archGroupCopyName));
    record.putInt32(260, c.archGroupId);
    record.putText(264, 256, orEmpty(c.archGroupName));
    record.putInt32(520, c.archCopyIdisAGDefault);
    record.putInt32(524, c.MAisDefaultDPath);
    record.putInt32(528, c.isNASProxyMA);
    record.putInt32(532, c.isMADedupeStoreHost);
    add(kPolicyCopy, record.data(), record.size());
  });
  if (read != mm::db::kNoData)
    log.error("Could not read the storage policy copies of media agent [%d], error = %s", ma,
              copies.getErrorStr(read));

  // 14. Deduplication databases hosted on the media agent.
  MMGetDDBEnginesONMA engines(nullptr);
  engines.setIsolationType(4);
  engines.setValues(ma, 2);
  read = mm::request::eachRow(engines, [&](const MMGetDDBEnginesONMA_t& e) {
    mm::request::FixedRecord record(800);
    record.putInt32(0, e.archCopyId);
    record.putInt32(4, e.archGroupId);
    record.putInt64(8, e.freeSpaceInMB);
    record.putInt64(16, int64_t{e.sealedTime});
    record.putInt32(24, e.sidbStoreId);
    record.putText(32, 256, orEmpty(e.archGroupCopyName));
    record.putText(288, 256, orEmpty(e.archGroupName));
    record.putText(544, 256, orEmpty(e.ddbPath));
    add(kDedupDatabase, record.data(), record.size());
  });
  if (read != mm::db::kNoData)
    log.error("Could not read the deduplication databases of media agent [%d], error = %s", ma,
              engines.getErrorStr(read));

  // 15. Version and patches, of the physical node when one was found.
  std::string patches;
  ClientProperties nodeProperties(foundNode ? physicalNode : ma);
  if (nodeProperties.getVersionAndPatchInfo(patches) != 0) patches.clear();
  el::addText(*this, kVersionPatches, patches);

  // 16. Update baseline.
  RptGetUpdateBaseline baseline(nullptr);
  baseline.setValues(ma);
  read = mm::request::eachRow(baseline, [&](const RptGetUpdateBaseline_t& b) {
    const std::string delta = baselineDelta(b);
    mm::request::FixedRecord record(1033 + delta.size());
    record.putInt32(0, b.o_appTypeId);
    record.putText(4, 1024, b.o_appTypeName);
    record.putInt32(1028, b.o_status);
    record.putText(1032, delta.size() + 1, delta);
    add(kBaseline, record.data(), record.size());
  });
  if (read != mm::db::kNoData)
    log.error("Could not read the update baseline of media agent [%d], error = %s", ma, baseline.getErrorStr(read));

  // 17. Index cache settings.
  addIndexCacheSection(*this, info, ma);

  // 18. End of maintenance: its time, then its time zone.
  int timeZone = 0;
  int time = 0;
  MMEntityActionDB actions(debug);
  if (actions.getEntityActionValues(ma, kMediaAgentEntity, kEndOfMaintenance, timeZone, time) != 0) {
    timeZone = 0;
    time = 0;
  }
  el::addInts(*this, kMaintenance, {time, timeZone});

  // 19, 20. Power management and network retry.
  el::addInt(*this, kPowerManagement, misc.isPowerManagementFeatureEnabled());
  bool retry = false;
  int frequency = 0;
  int count = 0;
  if (properties.getNetworkErrorRetryFlag(retry) != 0) retry = false;
  if (properties.getNetworkErrorRetryFreq(frequency) != 0) frequency = 0;
  if (properties.getNetworkErrorRetryCount(count) != 0) count = 0;
  el::addInts(*this, kNetworkRetry, {retry ? 1 : 0, frequency, count});

  // 21, 22. The media agent's summary page and the row end.
  GetMMSummaryPage(info, kListReply, static_cast<unsigned int>(ma), 0);
  el::addInt(*this, kRowEnd, 1);
  return true;
}
