// The index cache profile step of operations 156 and 162: attaching the
// client of element 2055 to an index cache profile.  156 sets the index
// cache server (catalog server) profile: the client's regular access path
// is pointed at the chosen profile's cache and its own (dedicated) cache
// and pool are removed; 162 checks that the network share of element 8034
// really holds the chosen cache.  When the step succeeds the operation goes
// on with operation 15's work; a failure answers and ends the request.
//
// No transaction of its own: the request's writes are undone when it
// fails, but for the profile kept with its record before the directory
// tool's rewrite of the index cache location (a named commit point), which
// every later failure reply names as staying.  That rewrite after 156 only
// informs (platform/effects/CallRoles.h): whatever became of it, the
// operation goes on.
//
// Rights: the changes are made on the client of element 2055 (not the
// media agent of 4107), admitted before the first of them, again before
// the profile is written after the directory tool's check, and before the
// tool is asked to rewrite the location.  The client's access paths, caches
// and pools the profile is written to are read again after the tool's
// check too: one another writer changed meanwhile stops the request there
// (mm::db::stopRequest), nothing of the profile written.  A profile kept
// before the location rewrite is read again after it: one another writer
// replaced meanwhile stops the request, the reply saying that the profile's
// cache stays.
#include <string>

#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/TurnStamp.h"
#include "platform/effects/Command.h"
#include "platform/jobs/KVJobQuery.h"
#include "platform/jobs/KVManageDBForJM.h"
#include "platform/log/EvEvent.h"
#include "platform/mm/KVMMmedAgentInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"
#include "platform/mmdb/MMDebug.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr unsigned long kMsgJobManagerUnreachable = 0x23000030;
constexpr unsigned long kMsgRecoveryBackupRunning = 0x230004f4;
constexpr unsigned long kMsgProfileNotSet = 0x2300024c;
constexpr unsigned long kMsgPropertiesNotSet = 0x230003c0;
constexpr unsigned long kMsgToolNotRun = 0x2300023f;
constexpr unsigned long kMsgCacheMismatch = 0x23000238;
constexpr unsigned int kFirstMessageId = 0x23000000;
constexpr int kRecoveryBackupJob = 11;
constexpr int kRegularCache = 1;
constexpr int kPathChangeAudit = 0x54000120;
constexpr int kParamPathChange = 0x55000213;  // path, client name
constexpr int kClientEntity = 9;
constexpr int kEventProfileSet = 0x2300079d;      // cache name, media agent name
constexpr int kEventProfileRemoved = 0x230007e9;  // media agent name, previous profile
constexpr size_t kProfileNameLength = 1023;

constexpr char kJobsRunning[] = "Unable to change Catalog Profile for MA. Jobs are running.Try again after suspending jobs.";
constexpr char kMediaAgentOffline[] = "Cannot change Catalog profile, MediaAgent is offline";
// "The index configuration of MediaAgent [%d] was changed by another
// request meanwhile."
constexpr unsigned long kMsgIndexConfigurationChanged = 0x230007a2;
// "The index cache profile set before this failure stays, with its record:
// MediaAgent [%s] uses index cache [%d]."
constexpr unsigned long kMsgProfileStays = 0x230007f9;
// "The index cache profile set before this failure stays, with its record,
// though another request changed the index configuration of MediaAgent
// [%s] meanwhile: index cache [%d]."
constexpr unsigned long kMsgProfileReplacedStays = 0x230007fc;

// What the step decides on of a client's regular access paths: the last
// one examined with its cache, pool and the cache's catalog server, and
// the cache and pool of its own (a pool not shared) among them.
struct RegularPaths {
  int serverClient = 0, lastCache = 0, lastPool = 0, lastPath = 0, dedicatedCache = 0, dedicatedPool = 0;
  bool operator==(const RegularPaths&) const = default;
};

// Reads them for CLIENT into PATHS: nullptr, or the failure's log line.
const char* readRegularPaths(int client, IDXAccessPathDB& accessPaths, IDXCacheDB& caches, IDXPoolDB& pools,
                             RegularPaths& paths) {
  IdxAccessPath_t* list = nullptr;
  int count = 0;
  if (accessPaths.getListOfIndexPathForHostAndCacheType(client, kRegularCache, list, count) != 0)
    return "Failed to get the list of indexpath for hostandcachetype ";
  paths = RegularPaths();
  const char* failed = nullptr;
  for (int i = 0; i < count && failed == nullptr; ++i) {
    IdxCache_t cache;
    IdxPool_t pool;
    if (caches.getInfo(list[i].IdxCacheId, cache) != 0) {
      failed = "Failed to get info from the IdxCache table. ";
    } else if (pools.getInfo(cache.IdxPoolId, pool) != 0) {
      failed = "Failed to get info from the IdxPool table. ";
    } else {
      paths.serverClient = cache.CatalogServerClientId;
      paths.lastCache = cache.IdxCacheId;
      paths.lastPool = pool.IdxPoolId;
      paths.lastPath = list[i].IdxAccessPathId;
      if (pool.isShared == 0) {
        paths.dedicatedCache = cache.IdxCacheId;
        paths.dedicatedPool = pool.IdxPoolId;
      }
    }
  }
  IDXAccessPathDB::DeleteList(list);
  return failed;
}

}  // namespace

Step Request::profileOperation() {
  const RequestState& s = m_state;
  const int client = s.mediaAgentClient.id;
  const bool create = s.operationCode == 156;
  bool profile = true;
  std::string previousProfile;
  auto failB = [this](const char* line) {
    m_responder.log().error("%s", line);
    return fail(text(kMsgPropertiesNotSet));
  };
  auto failProfile = [this]() { return answer(kClientRowOperationId, kFailed, text(kMsgProfileNotSet)); };

  if (s.given(kIndexCacheServer)) {
    if (admitForOperation(client) == Step::End) return Step::End;
    const char* host = s.clientRowHostName.c_str();
    KVJobQuery jobs;
    if (!jobs.init(nullptr)) {
      m_responder.log().error("Unable to init with Job Manager");
      return fail(text(kMsgJobManagerUnreachable));
    }
    // A question the job service does not answer counts as jobs running.
    bool running = true;
    jobs.areJobsRunningOnMediaAgent(host, running, true);
    jobs.closeConnection();
    if (running) {
      if (!m_mgr.isForceOverwriteSet()) {
        m_responder.log().error("Job is active for MediaAgent, cannot set Index Cache Server profile ");
        return fail(kJobsRunning);
      }
      m_responder.log().error(
          "Jobs are running on media agent[%s] but registry key for overwriting media agent properties is set, "
          "Index Cache Server profile will be set forcefully",
          host);
    }
    if (KVManageDBForJM::areAdminTypeJobsRunningForMediaAgent(kRecoveryBackupJob, host, 0, true)) {
      if (!m_mgr.isForceOverwriteSet()) {
        m_responder.log().error("Failed to change Index cache path. DR backup running for this media agent[%s] ", host);
        return fail(text(kMsgRecoveryBackupRunning));
      }
      m_responder.log().error(
          "DR backups are running on media agent[%s] but registry key for overwriting media agent properties is set, "
          "Index Cache Server profile will be set forcefully",
          host);
    }
    if (KVMMmedAgentInfo(s.mediaAgentId, nullptr, 1).getSoftstate() == 0) {
      m_responder.log().error("%s", kMediaAgentOffline);
      return fail(kMediaAgentOffline);
    }

    MMDebug debug;
    IDXCacheDB caches(debug);
    IDXPoolDB pools(debug);
    IDXAccessPathDB accessPaths(debug);
    int chosen = s.indexCache.id;
    if (s.indexCacheServer == 0) {
      profile = false;
      if (create && chosen == -1) {
        IdxPool_t pool;
        pool.Flags = 1;
        pool.isShared = 1;
        int poolId = 0;
        if (pools.addIDXPool(pool, poolId) != 0) return failProfile();
        m_responder.log().debug("Successfully created a new Index pool with name [%s] and id [%d]", pool.Description,
                                poolId);
        IdxCache_t cache;
        cache.IdxPoolId = poolId;
        cache.IdxCacheType = kRegularCache;
        if (caches.addIDXCache(cache, chosen) != 0) return failProfile();
        m_responder.log().debug("Successfully created a new Index cache for idx pool [%d] with name [%s] and id [%d]",
                                poolId, cache.Description, chosen);
      }
    } else {
      IdxCache_t* servers = nullptr;
      int count = 0;
      const int code = caches.getListOfCatalogServersForCluster(client, servers, count);
      const bool ownServer = code == 0 && count == 1 && servers[0].IdxCacheId == chosen;
      IDXCacheDB::DeleteList(servers);
      if (code != 0 || count > 1 || ownServer) return failProfile();
      IdxAccessPath_t regular;
      if (accessPaths.getInfoByHostForRegIdxCache(client, regular) != 0) return failProfile();
      if (regular.IdxCacheId != chosen) {
        IdxCache_t current;
        IdxPool_t currentPool;
        if (caches.getInfo(regular.IdxCacheId, current) != 0 || pools.getInfo(current.IdxPoolId, currentPool) != 0) {
          return failProfile();
        }
        if (currentPool.isShared == 0 && m_mgr.copyIndexRetentiontoAP(client, current.IdxCacheId, nullptr) != 0) {
          m_responder.log().error("Failed to copy the index retention to local for MediaAgent ");
          return fail(text(kMsgPropertiesNotSet));
        }
      }
    }

    // The client's regular access paths: the last one examined is
    // remembered, and a cache in a pool of its own is the dedicated one.
    RegularPaths paths;
    if (const char* failed = readRegularPaths(client, accessPaths, caches, pools, paths)) return failB(failed);
    mm::db::TurnStamp pathsIn;
    pathsIn.stamp();
    const int serverClient = paths.serverClient, lastCache = paths.lastCache, lastPool = paths.lastPool,
              lastPath = paths.lastPath, dedicatedCache = paths.dedicatedCache, dedicatedPool = paths.dedicatedPool;

    if (s.operationCode == 162 && profile) {
      IdxAccessPath_t* sharers = nullptr;
      int sharerCount = 0;
      if (accessPaths.getListOfIndexPathForIndexCache(chosen, sharers, sharerCount) != 0) {
        m_responder.log().error("Failed to get the accesspaths pointing to IdxCache[%d] entry", chosen);
        return fail(text(kMsgPropertiesNotSet));
      }
      IDXAccessPathDB::DeleteList(sharers);
      if (sharerCount > 0) {
        std::string location, user, password;
        if (s.given(kIndexCachePath)) {
          location = s.indexCachePath;
          if (location.rfind("\\\\", 0) == 0 && s.given(kShareUser) && s.given(kSharePassword)) {
            user = s.shareUser;
            password = s.sharePassword;
          }
        } else {
          IdxAccessPath_t current;
          if (accessPaths.getInfoByHostForRegIdxCache(s.mediaAgentId, current) != 0) {
            m_responder.log().error("Failed to get the accesspaths for Host[%d] entry", s.mediaAgentId);
            return fail(text(kMsgPropertiesNotSet));
          }
          location = current.Path;
          user = current.Username;
          password = current.Password;
        }
        if (!isMA11OrLater(s.clientRowReleaseId)) {
          if (!location.empty() && location.back() == '/') location.pop_back();
          mm::effects::Command command("MoveDir");
          command.option("-op").option("getcacheid").option("-dst").path(location);
          command.option("-icpid").value(std::to_string(chosen)).option("-icid").value(std::to_string(chosen));
          addCredentials(command, "-u", "-p", user, password);
          int result = -1;
          if (moveDir(command, result) == Step::End) return Step::End;
          if (result == -1) {
            m_responder.log().error("Execution of MoveDir to get Index Cache ID in specified location failed.");
            return answer(m_state.operationCode, kNotValidated, text(kMsgToolNotRun));
          }
          if (static_cast<unsigned int>(result) >= kFirstMessageId) {
            m_responder.log().error("Failed to set the network-share profile for MediaAgent.");
            return fail(text(static_cast<unsigned long>(static_cast<unsigned int>(result))));
          }
          if (result != s.indexCache.id) {
            m_responder.log().error("Failed to set the network-share profile for MediaAgent due to cacheID mismatch");
            return fail(text(kMsgCacheMismatch));
          }
        }
      }
    }

    // The tool's run above let other writers in: the client is admitted
    // again before the profile is written, and the access paths, caches
    // and pools the profile is written to are read again: another writer's
    // change of them meanwhile stops the request.
    if (admitForOperation(client) == Step::End) return Step::End;
    if (!pathsIn.current()) {
      RegularPaths now;
      if (const char* failed = readRegularPaths(client, accessPaths, caches, pools, now)) return failB(failed);
      if (!(now == paths)) {
        m_responder.log().error("The regular index access paths of client [%d] were changed by another request "
                                "meanwhile.",
                                client);
        mm::db::stopRequest(text(kMsgIndexConfigurationChanged, client));
        return fail(mm::db::rightsWithdrawn());
      }
    }
    if (serverClient > 0 && accessPaths.updateFlags(lastPath, static_cast<int>(s.accessPathFlags)) != 0) {
      return failB("Failed to set the Index Cache Server profile for MediaAgent ");
    }
    IdxCache_t lastCacheRow;
    IdxPool_t lastPoolRow;
    if (lastCache != 0) {
      // The profile left is named by the event of a removal.
      if (caches.getInfo(lastCache, lastCacheRow) != 0 || pools.getInfo(lastPool, lastPoolRow) != 0) {
        unreadForRecord("The index cache profile the client used");
      } else if (lastPoolRow.isShared != 0) {
        previousProfile = std::string(lastCacheRow.Description).substr(0, kProfileNameLength);
      }
    }

    if (create) {
      if (accessPaths.updateIdxCacheIdforHost(client, chosen) != 0) {
        return failB("Failed to set the Index Cache Server profile for MediaAgent ");
      }
      if (dedicatedCache != 0) {
        if (caches.removeIDXCache(dedicatedCache) != 0) return failB("Failed to remove the dedicated IdxCache entry");
        if (pools.removeIDXPool(dedicatedPool) != 0) return failB("Failed to remove the dedicated IdxPool entry ");
      }
      if (!s.given(kIndexCachePath)) {
        // The profile set so far (the client re-pointed, its dedicated pair
        // removed) is kept before the rewrite: whatever fails after it, the
        // reply says that it stays.  The rewrite only informs: its result is
        // not looked at, and the operation goes on with operation 15's work.
        if (overwriteIndexCacheLocation(text(kMsgProfileStays, s.clientRowName, chosen)) == Step::End)
          return Step::End;
        // The rewrite let other writers in, and operation 15's work rests on
        // the profile set: one another writer replaced meanwhile stops the
        // request, the profile's cache said as staying.
        IdxAccessPath_t now;
        const int reread = accessPaths.getInfoByHostForRegIdxCache(client, now);
        if (reread != 0 && reread != mm::db::kNoData)
          return failB("The index cache profile set could not be read again");
        if (reread == mm::db::kNoData || now.IdxCacheId != chosen) {
          m_responder.log().error("The index cache profile of client [%d] was replaced by another request meanwhile.",
                                  client);
          mm::request::sayWhatStaysOnFailure(kProfileStaysKey, text(kMsgProfileReplacedStays, s.clientRowName, chosen));
          mm::db::stopRequest(text(kMsgIndexConfigurationChanged, client));
          return fail(mm::db::rightsWithdrawn());
        }
      } else {
        if (mm::request::AuditRecord(kClientEntity, client, kPathChangeAudit, who().user)
                .param(kParamPathChange, s.indexCachePath, s.mediaAgentClient.name)
                .write() != 0) {
          return databaseFailed("The audit record of the index cache path change could not be written.");
        }
      }
    }
  }

  EvEvent event(kTag);
  event.setLocaleId(who().sequence);
  event.setMAClientId(s.mediaAgentId);
  if (profile) {
    event << s.indexCache.name.c_str() << s.clientRowName.c_str();
    event.InfoEvent(kEventProfileSet, 0, 0);
  } else if (!previousProfile.empty()) {
    event << s.clientRowName.c_str() << previousProfile.c_str();
    event.InfoEvent(kEventProfileRemoved, 0, 0);
  }
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol

int EvMediaMgr::copyIndexRetentiontoAP(int clientId, int cacheId, DBtran* /*tran*/) {
  const char* tag = "EvMediaMgr::copyIndexRetentiontoAP";
  EvDebug log(tag);
  MMDebug debug;
  IdxCache_t cache;
  if (IDXCacheDB(debug).getInfo(cacheId, cache) != 0) {
    log.Error(tag, "Failed to get index cache info index cache [%d]", cacheId);
    return -1;
  }
  IdxPool_t pool;
  if (IDXPoolDB(debug).getInfo(cache.IdxPoolId, pool) != 0) {
    log.Error(tag, "Failed to get index pool info index poolId [%d]", cache.IdxPoolId);
    return -1;
  }
  IDXAccessPathDB accessPaths(debug);
  IdxAccessPath_t* list = nullptr;
  int count = 0;
  if (accessPaths.getListOfIndexPathForHostAndCacheType(clientId, mm::mediaagentcontrol::kRegularCache, list, count) != 0) {
    log.Error(tag, "::Failed to getListOfIndexPathForHostAndCacheType for hostId [%d]", clientId);
    return -1;
  }
  int code = 0;
  for (int i = 0; i < count && code == 0; ++i) {
    const int path = list[i].IdxAccessPathId;
    const char* failed = nullptr;
    if ((code = accessPaths.setLocalNumberOfAgeingDays(cacheId, path, pool.AgeingDays)) != 0) {
      failed = "setLocalNumberOfAgeingDays";
    } else if ((code = accessPaths.setLocalAgeingDiskSpacePercentage(cacheId, path, cache.AgeingDiskSpacePercent)) !=
               0) {
      failed = "setLocalAgeingDiskSpacePercentage";
    } else if ((code = accessPaths.setLocalFreeSpaceThresholdMB(cacheId, path, cache.MinFreeSpaceMB)) != 0) {
      failed = "setLocalFreeSpaceThresholdMB";
    } else if ((code = accessPaths.setLocalFreeSpaceWarningThresholdMB(cacheId, path, cache.FreeSpaceWarningMB)) !=
               0) {
      failed = "setLocalFreeSpaceWarningThresholdMB";
    }
    if (failed) log.Error(tag, "::Failed to %s for cacheId [%d] and APId[%d]", failed, cacheId, path);
  }
  IDXAccessPathDB::DeleteList(list);
  return code;
}
