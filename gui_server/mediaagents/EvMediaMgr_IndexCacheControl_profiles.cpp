// The profile operations of the index cache control request: creating an
// index cache server profile (155) or a file-system share profile (159),
// removing one (157, 161) and renaming one (158, 160), each on the values
// the walk kept before the operation element.
//
// A profile is an index cache of type 1 in a shared pool of its own.  A
// server profile has a catalog server, the media agent of element 9430:
// creating one points that media agent's regular access path at the new
// cache and has the directory tool overwrite its index cache location;
// removing one gives the server a private index cache again.  Removal is
// refused while other media agents use the profile.
//
// The request's writes are undone by a failure but for what the directory
// tool's call committed: every change of the profile, its audit record and
// its event are made before the tool runs, so the call commits the whole
// change.  The tool's rewrite of the index cache location only informs
// (platform/effects/CallRoles.h): its result is not looked at.
#include <string>

#include "gui_server/mediaagents/EvMediaMgr_IndexCacheControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/clients/KVSimOS.h"
#include "platform/external/EvExternal.h"
#include "platform/jobs/KVJobQuery.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMmedAgentInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"

namespace mm::indexcachecontrol {
namespace {

constexpr unsigned long kMsgJobManagerUnreachable = 0x23000030;
constexpr unsigned long kMsgNotChanged = 0x2300024c;
constexpr unsigned long kMsgPropertiesNotSet = 0x230003c0;
constexpr unsigned long kMsgNameInUse = 0x2300055b;
constexpr unsigned long kMsgServerProfileInUse = 0x2300066e;  // the media agents' names
constexpr unsigned long kMsgShareProfileInUse = 0x23000794;   // the media agents' names
constexpr unsigned long kMsgNotRemoved = 0x23000540;
constexpr unsigned long kMsgPointsAtSharedProfile = 0x23000709;
constexpr unsigned long kMsgOnNetworkShare = 0x23000816;
constexpr int kEventProfileCreated = 0x2300079b;  // profile name, media agent name
constexpr int kEventProfileRemoved = 0x2300079c;  // profile name
constexpr int kEventServerLeft = 0x230007e9;      // media agent name, profile name
constexpr int kEntityMediaAgent = 11;
constexpr int kAuditCreated = 0x5400011d;
constexpr int kAuditRemoved = 0x5400011e;
constexpr int kAuditRenamed = 0x5400011f;
constexpr int kParamCreated = 0x55000214;  // profile name
constexpr int kParamRemoved = 0x55000215;  // profile name
constexpr int kParamRenamed = 0x55000216;  // profile name
constexpr int kRegularCache = 1;
constexpr int kProfilePoolFlag = 1;
constexpr size_t kPoolNameLength = 127;
constexpr size_t kCacheNameLength = 128;
// How long the names of a refusal may grow, separators not counted.
constexpr size_t kNamesLength = 512;

constexpr char kJobsRunning[] =
    "Unable to change Catalog Profile for MA. Jobs are running.Try again after suspending jobs.";

// NAME cut to at most LENGTH bytes, ending on a character boundary.
std::string cut(const std::string& name, size_t length) {
  return name.substr(0, mm::log::utf8CutLength(name.data(), name.size(), length));
}

// Copies TEXT into the fixed field FIELD of SIZE bytes (NUL-terminated).
template <size_t Size>
void copyInto(char (&field)[Size], const std::string& text) {
  mm::log::copyTextCut(text, field, Size);
}

}  // namespace

Step Request::operation() {
  switch (m_kept.operationCode) {
    case kCreateServerProfile:
    case kCreateShareProfile:
      return create();
    case kRemoveServerProfile:
    case kRemoveShareProfile:
      return remove();
    case kRenameServerProfile:
    case kRenameShareProfile:
      return rename();
    default:
      // 156 and any code outside the table: accepted, nothing done.
      return Step::Next;
  }
}

Step Request::jobsCheck(int releaseId, const char* forcedLog) {
  if (!isMA11OrLater(releaseId)) return Step::Next;
  KVJobQuery jobs;
  if (!jobs.init(nullptr)) {
    m_responder.log().error("Unable to init with Job Manager");
    return fail(m_kept.operationCode, messageText(kMsgJobManagerUnreachable));
  }
  // A question the job service does not answer counts as jobs running.
  bool running = true;
  jobs.areJobsRunningOnMediaAgent(m_kept.mediaAgentName.c_str(), running, true);
  jobs.closeConnection();
  if (!running) return Step::Next;
  if (m_mgr.isForceOverwriteSet()) {
    m_responder.log().error("%s", forcedLog);
    return Step::Next;
  }
  m_responder.log().error("Job is active for MediaAgent, cannot set Index Cache Server profile ");
  return fail(m_kept.operationCode, kJobsRunning);
}

Step Request::serverProfileChecks(int& releaseId, std::string& clientName) {
  const unsigned long code = m_kept.operationCode;
  const int mediaAgent = m_kept.mediaAgentId;
  const int state = KVMMmedAgentInfo(mediaAgent, nullptr, 1).getSoftstate();
  if (state == 0) {
    const std::string text =
        "Cannot create Index Cache Server profile, MediaAgent[" + m_kept.mediaAgentName + "] is offline";
    m_responder.log().error("%s", text.c_str());
    return fail(code, text);
  }
  // A state that cannot be read is not taken for online.
  if (state < 0) {
    m_responder.log().error("The state of MediaAgent[%s] cannot be read", m_kept.mediaAgentName.c_str());
    return fail(code, messageText(kMsgNotChanged));
  }

  // The media agent's access paths: one that already reaches a shared
  // profile, or a network share, ends the scan with a refusal.
  MMDebug debug;
  IDXAccessPathDB accessPaths(debug);
  IDXCacheDB caches(debug);
  IDXPoolDB pools(debug);
  IdxAccessPath_t* list = nullptr;
  int count = 0;
  if (accessPaths.getListOfIndexPathForHost(mediaAgent, list, count) != 0) {
    m_responder.log().error("Failed to get the Index Cache Server profile for MediaAgent ");
    return fail(code, lookedUp(kMsgPropertiesNotSet));
  }
  enum class Found { Nothing, SharedProfile, NetworkShare, Failure } found = Found::Nothing;
  for (int i = 0; i < count && found == Found::Nothing; ++i) {
    IdxCache_t cache;
    if (caches.getInfo(list[i].IdxCacheId, cache) != 0) {
      m_responder.log().error("Failed to get the Index Cache for MediaAgent ");
      found = Found::Failure;
      break;
    }
    if (cache.IdxCacheType != kRegularCache) continue;
    if (cache.CatalogServerClientId != 0) {
      found = Found::SharedProfile;
      break;
    }
    IdxPool_t pool;
    if (pools.getInfo(cache.IdxPoolId, pool) != 0) {
      m_responder.log().error("Failed to get the Index Cache Pool for MediaAgent ");
      found = Found::Failure;
    } else if (pool.isShared != 0) {
      found = Found::SharedProfile;
    } else if (list[i].Path[0] == '/' && list[i].Path[1] == '/') {
      found = Found::NetworkShare;
    }
  }
  IDXAccessPathDB::DeleteList(list);
  switch (found) {
    case Found::Failure:
      return fail(code, lookedUp(kMsgPropertiesNotSet));
    case Found::SharedProfile:
      m_responder.log().error("Can't create Index Cache Server profile because MA is already pointing to shared profile");
      return fail(code, messageText(kMsgPointsAtSharedProfile));
    case Found::NetworkShare:
      m_responder.log().error(
          "Index Cache Server profile cannot be created because MA already has indexcache configured on a network "
          "share ");
      return fail(code, messageText(kMsgOnNetworkShare));
    case Found::Nothing:
      break;
  }

  MMMiscDB misc(debug);
  APP_Client_t client;
  if (misc.getInfoByClientName(m_kept.mediaAgentName.c_str(), client) != 0) {
    m_responder.log().error("Failed to get info of Client by ClientName[%s]", m_kept.mediaAgentName.c_str());
    return fail(code, messageText(kMsgNotChanged));
  }
  releaseId = client.releaseId;
  clientName = client.name;
  return jobsCheck(releaseId,
                   "Jobs are running on media agent but registry key for overwriting media agent properties is set. "
                   "Index Cache Server profile will be forcefully overwritten");
}

Step Request::create() {
  const bool server = m_kept.operationCode == kCreateServerProfile;
  const std::string& name = m_kept.profileName;
  int releaseId = 0;
  std::string clientName;
  if (server && serverProfileChecks(releaseId, clientName) == Step::End) return Step::End;

  MMDebug debug;
  IDXCacheDB caches(debug);
  IDXPoolDB pools(debug);
  bool inUse = false;
  if (caches.isCacheNameInUse(name.c_str(), inUse) != 0) return fail(kValueOperationId, messageText(kMsgNotChanged));
  if (inUse) return fail(kValueOperationId, messageText(kMsgNameInUse));

  IdxPool_t pool;
  copyInto(pool.Description, cut(name, kPoolNameLength));
  pool.Flags = kProfilePoolFlag;
  pool.isShared = 1;
  int poolId = 0;
  if (pools.addIDXPool(pool, poolId) != 0) return fail(kValueOperationId, messageText(kMsgNotChanged));
  m_responder.log().debugLvl(3, "Successfully created a new Index pool with name [%s] and id [%d]", pool.Description,
                             poolId);
  if (pools.setNumberOfAgeingDays(poolId, m_kept.retentionDays) != 0 || pools.setSharedStatus(poolId, 1) != 0) {
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }

  IdxCache_t cache;
  cache.IdxPoolId = poolId;
  copyInto(cache.Description, cut(name, kCacheNameLength));
  cache.IdxCacheType = kRegularCache;
  cache.CatalogServerClientId = server ? m_kept.mediaAgentId : 0;
  int cacheId = 0;
  if (caches.addIDXCache(cache, cacheId) != 0) return fail(kValueOperationId, messageText(kMsgNotChanged));
  m_responder.log().debug("Successfully created a new Index cache for idx pool [%d] with name [%s] and id [%d]", poolId,
                          cache.Description, cacheId);
  if (caches.setFreeSpaceWarningThresholdMB(cacheId, m_kept.freeSpaceWarning) != 0 ||
      caches.setFreeSpaceThresholdMB(cacheId, m_kept.freeSpaceThreshold) != 0 ||
      caches.setAgeingDiskSpacePercentage(cacheId, m_kept.cleanupPercent) != 0) {
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }

  if (server) {
    // A media agent left pointing at its old cache would not use the
    // profile it is the server of: the failure is answered.
    if (IDXAccessPathDB(debug).updateIdxCacheIdforHost(m_kept.mediaAgentId, cacheId) != 0) {
      m_responder.log().error("Failed to point MediaAgent [%s] at index cache [%d]", m_kept.mediaAgentName.c_str(),
                              cacheId);
      return fail(kValueOperationId, messageText(kMsgNotChanged));
    }
  }
  if (mm::request::AuditRecord(kEntityMediaAgent, m_kept.mediaAgentId, kAuditCreated, m_responder.identity().user)
          .param(kParamCreated, name)
          .write() != 0) {
    m_responder.log().error("The audit record of profile [%s] could not be written", name.c_str());
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  if (server) {
    // The call commits the profile with its record and its event, which a
    // later failure of the request then leaves with the profile.
    infoEvent(kEventProfileCreated, name, &clientName);
    EvExternal(0).overwriteIndexCacheLocation(KVSimOS::kThisPlatformOSId, m_kept.mediaAgentId);
  }
  return Step::Next;
}

std::string Request::mediaAgentNames(const IdxAccessPath_t* list, int count, const char* separator, bool leading) {
  MMDebug debug;
  MMMiscDB misc(debug);
  std::string text;
  size_t namesLength = 0;
  bool first = true;
  for (int i = 0; i < count; ++i) {
    APP_Client_t client;
    if (misc.getClientInfo(list[i].ClientId, client) != 0) {
      m_responder.log().error("Failed to get MA name for ClientId [%d]", list[i].ClientId);
      continue;
    }
    const std::string name = client.name;
    if (namesLength + name.size() > kNamesLength) {
      text += "...";
      continue;
    }
    if (!first || leading) text += separator;
    text += name;
    namesLength += name.size();
    first = false;
  }
  return text;
}

Step Request::remove() {
  const unsigned long code = m_kept.operationCode;
  const bool server = code == kRemoveServerProfile;
  MMDebug debug;
  MMMiscDB misc(debug);
  APP_Client_t client;
  if (server) {
    if (misc.getInfoByClientName(m_kept.mediaAgentName.c_str(), client) != 0) {
      m_responder.log().error("Failed to get info of Client by ClientName[%s]", m_kept.mediaAgentName.c_str());
      return fail(code, messageText(kMsgNotChanged));
    }
    if (jobsCheck(client.releaseId,
                  "Jobs are running on media agent iting media agent properties is set, so Index Cache Server profile "
                  "will be set forcefully") == Step::End) {
      return Step::End;
    }
  }

  IDXAccessPathDB accessPaths(debug);
  IdxAccessPath_t* list = nullptr;
  int count = 0;
  if (accessPaths.getListOfIndexPathForIndexCache(m_kept.profileId, list, count) != 0) {
    m_responder.log().error("Failed to get the Index Cache Server profile for MediaAgent ");
    return fail(code, lookedUp(kMsgPropertiesNotSet));
  }
  IDXAccessPathDB::DeleteList(list);
  if (server && count >= 2) {
    IdxAccessPath_t* users = nullptr;
    int userCount = 0;
    accessPaths.getListOfIndexPathPointingToCatalogServer(client.id, users, userCount);
    const std::string names = mediaAgentNames(users, userCount, "<br/>", true);
    IDXAccessPathDB::DeleteList(users);
    m_responder.log().error("Cannot remove Index Cache Server profile, profile is in use for these MediaAgent(s): %s",
                            names.c_str());
    return fail(code, messageText(kMsgServerProfileInUse, &names));
  }
  if (!server && count >= 1) {
    IdxAccessPath_t* users = nullptr;
    int userCount = 0;
    accessPaths.getListOfIndexPathForIndexCache(m_kept.profileId, users, userCount);
    const std::string names = mediaAgentNames(users, userCount, ",", false);
    IDXAccessPathDB::DeleteList(users);
    m_responder.log().error("Cannot remove Catalog profile, profile is in use for a MediaAgent.");
    return fail(code, messageText(kMsgShareProfileInUse, &names));
  }

  IDXCacheDB caches(debug);
  IdxCache_t cache;
  if (caches.getInfo(m_kept.profileId, cache) != 0) {
    m_responder.log().error("Failed to remove the Index Cache Server profile.");
    return fail(code, lookedUp(kMsgNotRemoved));
  }
  const int catalogServer = cache.CatalogServerClientId;
  // The record and the events name the profile by its stored name, read in
  // the turn that removes it, never by the element's text.
  const std::string profileName = cache.Description;
  if (catalogServer != 0) {
    const int state = KVMMmedAgentInfo(catalogServer, nullptr, 1).getSoftstate();
    if (state < 0) {
      m_responder.log().error("The state of MediaAgent [%d] cannot be read", catalogServer);
      return fail(code, messageText(kMsgNotChanged));
    }
    if (state == 0) {
      APP_Client_t serverRow;
      if (misc.getClientInfo(catalogServer, serverRow) != 0) {
        // Left in place, the profile would be answered as removed.
        m_responder.log().error("Failed to get MA name for ClientId [%d]", catalogServer);
        return fail(code, messageText(kMsgNotChanged));
      }
      const std::string text = std::string("Cannot remove Catalog profile, MediaAgent[") + serverRow.name +
                               "] is offline";
      m_responder.log().error("%s", text.c_str());
      return fail(code, text);
    }
    // The server gets a private index cache again before the profile goes:
    // a server left pointing at the removed cache would have none.
    int poolId = 0;
    int cacheId = 0;
    if (m_index.addIndexPoolAndCache(nullptr, nullptr, kRegularCache, poolId, cacheId) != 0 ||
        IDXAccessPathDB(debug).updateIdxCacheIdforHost(m_kept.mediaAgentId, cacheId) != 0) {
      m_responder.log().error("Failed to remove the Index Cache Server profile.");
      return fail(code, lookedUp(kMsgNotRemoved));
    }
  }

  if (caches.removeIDXCache(m_kept.profileId) != 0 || IDXPoolDB(debug).removeIDXPool(cache.IdxPoolId) != 0) {
    m_responder.log().error("Failed to remove the Index Cache Server profile.");
    return fail(code, lookedUp(kMsgNotRemoved));
  }
  if (mm::request::AuditRecord(kEntityMediaAgent, m_kept.mediaAgentId, kAuditRemoved, m_responder.identity().user)
          .param(kParamRemoved, profileName)
          .write() != 0) {
    m_responder.log().error("The audit record of the profile's removal could not be written");
    return fail(code, lookedUp(kMsgNotRemoved));
  }
  // The server's new private cache, the profile's removal and the record
  // are committed by the tool's call.
  if (catalogServer != 0) EvExternal(0).overwriteIndexCacheLocation(KVSimOS::kThisPlatformOSId, m_kept.mediaAgentId);
  infoEvent(kEventProfileRemoved, profileName);
  if (catalogServer != 0) infoEvent(kEventServerLeft, m_kept.mediaAgentName, &profileName);
  return Step::Next;
}

Step Request::rename() {
  // A profile named by its id alone keeps its name.
  if (mm::request::keepsStoredName(m_kept.profileName)) return Step::Next;
  MMDebug debug;
  if (IDXCacheDB(debug).setCacheName(m_kept.profileId, m_kept.profileName.c_str()) != 0) {
    m_responder.log().error("Failed to set Index Cache profile name");
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  if (mm::request::AuditRecord(kEntityMediaAgent, m_kept.mediaAgentId, kAuditRenamed, m_responder.identity().user)
          .param(kParamRenamed, m_kept.profileName)
          .write() != 0) {
    m_responder.log().error("The audit record of the profile's new name could not be written");
    return fail(kValueOperationId, messageText(kMsgNotChanged));
  }
  return Step::Next;
}

}  // namespace mm::indexcachecontrol
