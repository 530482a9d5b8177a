// The index cache steps applied after every operation: which index cache
// the media agent uses and where its directory lives.  The media agent's
// one pool, cache and access path are loaded once per request (the loaded
// records) and edited in copies; each change is checked at the target
// through the directory tool MoveDir on the client of element 2055, the
// requester is asked before indices are copied (statuses 10 and 11 are
// questions, not failures), the database is updated, and the media agent is
// told: an older one through further MoveDir runs, one of the new index
// configuration through its client properties and a catalog migration
// (_retention.cpp, _migration.cpp).
//
// No transaction of its own: the request's writes are undone when it
// fails, but for what an outside call (a MoveDir run, a job control call)
// committed before it.  MoveDir runs are made with no transaction of the
// request's own open.  The database changes rest on the configuration as
// loaded: when an outside call came after the load, the configuration is
// read again first, and one another writer changed meanwhile fails the
// request (nothing of the change is written).  What comes after the update
// (the ICL update, the copy of the indices, the catalog migration) acts on
// the configuration as the update stored it, read again after each call:
// a location another writer changed meanwhile stops the request there, so
// no copy goes to a location that is not stored and no reply names one.
// Request paths and share credentials reach the tool only as words of an
// argument vector (a quote, a control character or a leading '-' makes the
// run a recorded refusal, answered as a tool that could not run); the
// password travels as the command's secret input, masked in every record.
//
// Rights: every change here is made on the media agent of element 4107 and
// on the client of element 2055 (where the directory tool runs), both
// admitted before the configuration is loaded, and again after the tool
// runs, each of which let other writers in: the client before each run,
// both before the path change is recorded and before the database changes.
// A value of an index cache or pool is the value of every media agent whose
// access path is on it: a change of one is admitted for each of them.
//
// Records: a default configuration made for a media agent that had none is
// recorded at once with the request's changes (a tool run after it commits
// it, and a later failure's reply says it stays); the path change has its
// record; the retention and thresholds go into the request's record
// (_retention.cpp).
#include <uuid/uuid.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/frame/IdItem.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "Db/Proc/MMS2IdxCacheUnshareGetSPconflictListforMA.h"
#include "platform/clients/ClientProperties.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/effects/Command.h"
#include "platform/external/EvExternal.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/KVJobQuery.h"
#include "platform/mm/KVMMDBIdxInfo.h"
#include "platform/mm/KVMMIdxInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/MMDebug.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr unsigned long kMsgJobManagerUnreachable = 0x23000030;
constexpr unsigned long kMsgJobsRunning = 0x230007f3;
constexpr unsigned long kMsgToolNotRun = 0x2300023f;
constexpr unsigned long kMsgPolicyConflicts = 0x23000257;      // policy names
constexpr unsigned long kMsgCacheHereForTwo = 0x2300023d;      // client names
constexpr unsigned long kMsgCacheHereForMore = 0x2300023e;     // client names
constexpr unsigned long kMsgCacheAtTarget = 0x230002a0;
constexpr unsigned long kMsgFoundCacheUnknown = 0x23000244;
constexpr unsigned long kMsgFoundCacheShared = 0x23000243;     // path, found cache, edited cache
constexpr unsigned long kMsgFoundCacheNotShared = 0x23000242;  // path, found cache, edited cache
constexpr unsigned long kMsgCopyPermission = 0x230007f4;       // previous path, new path
constexpr unsigned long kMsgDatabaseNotUpdated = 0x23000252;
// "The index configuration of MediaAgent [%d] was changed by another request meanwhile."
constexpr unsigned long kMsgConfigurationChanged = 0x230007a2;
// "The index cache location of MediaAgent [%s] was changed by another request
// meanwhile: the move was decided from [%s], [%s] is stored now."
constexpr unsigned long kMsgLocationChanged = 0x230007c1;
constexpr unsigned long kMsgDatabaseUpdateFailed = 0x23000248;
constexpr unsigned int kFirstMessageId = 0x23000000;
constexpr unsigned int kToolNoCache = 0x23000236;
constexpr unsigned int kToolNoCacheOld = 0x23000180;
constexpr unsigned int kToolCacheAtTarget = 0x23000238;
constexpr unsigned int kPathNotValid = 0x23000265;

constexpr int kOptionAnswered = 0x1;  // the requester answered the question of an index cache at the target
constexpr int kOptionUseFound = 0x2;  // use the index cache found there
constexpr int kOptionCopyAllowed = 0x4;
constexpr int kOptionCopyDirectory = 0x8;

constexpr int kMediaAgentEntity = 11;
constexpr int kPathChangeAudit = 0x54000120;
constexpr int kParamPathChange = 0x55000213;  // path, client name
constexpr int kAuditPropertiesChanged = 0x5400007a;
constexpr int kParamConfigurationMade = 0x55000746;  // cache name, pool id, path
constexpr int kRegularCache = 1;
constexpr size_t kListLength = 1023;

// The media agent's name, the cache id.
constexpr unsigned long kMsgConfigurationStays = 0x230007fb;

bool isMessageId(int result) { return static_cast<unsigned int>(result) >= kFirstMessageId; }

std::string withoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// The media agent's one pool, cache and access path as stored now, read
// into POOL, CACHE and PATH.  READ is the read's code (0: read); false when
// it failed or the media agent has not exactly one of each.
bool readStoredConfiguration(int mediaAgent, int& read, MMIndexPoolInfo& pool, MMIndexCacheInfo& cache,
                             MMIndexAccessInfo& path) {
  KVMMIdxInfo index(1);
  MMIndexPoolCompInfo* pools = nullptr;
  int count = 0;
  read = index.getIndexCacheListByClientId(mediaAgent, kRegularCache, pools, count);
  const bool one = read == 0 && count == 1 && pools[0].caches.size() == 1 &&
                   pools[0].caches[0].accessPaths.size() == 1;
  if (one) {
    pool = pools[0].pool;
    cache = pools[0].caches[0].cache;
    path = pools[0].caches[0].accessPaths[0];
  }
  KVMMIdxInfo::freeIndexCacheList(pools);
  return one;
}

// Whether two reads of a media agent's configuration show the same pool,
// cache and access path, in every value a step decides on.
bool sameConfiguration(const MMIndexPoolInfo& pool, const MMIndexCacheInfo& cache, const MMIndexAccessInfo& path,
                       const MMIndexPoolInfo& otherPool, const MMIndexCacheInfo& otherCache,
                       const MMIndexAccessInfo& otherPath) {
  return pool.poolId == otherPool.poolId && pool.isShared == otherPool.isShared &&
         pool.retentionDays == otherPool.retentionDays && cache.cacheId == otherCache.cacheId &&
         std::strcmp(cache.cacheName, otherCache.cacheName) == 0 && cache.enabled == otherCache.enabled &&
         cache.timestamp == otherCache.timestamp && path.accessPathId == otherPath.accessPathId &&
         path.cacheId == otherPath.cacheId && std::strcmp(path.path, otherPath.path) == 0 &&
         std::strcmp(path.userName, otherPath.userName) == 0 && path.enabled == otherPath.enabled &&
         path.state == otherPath.state;
}

// Appends ITEM to LIST, keeping LIST within kListLength characters.
void appendCut(std::string& list, const std::string& item) {
  list += item;
  if (list.size() > kListLength) list.resize(kListLength);
}

}  // namespace

void addCredentials(mm::effects::Command& command, const char* userOption, const char* passwordOption,
                    const std::string& user, const std::string& password) {
  if (user.empty()) return;
  command.option(userOption).value(user).option(passwordOption).secretInput(password);
}

Step Request::moveDir(const mm::effects::Command& command, int& result) {
  result = -1;
  if (admitForOperation(m_state.mediaAgentClient.id) == Step::End) return Step::End;
  if (m_state.mediaAgentOsUnread) {
    m_responder.log().error("The operating system of media agent [%d] is not known: the directory tool is not run",
                            m_state.mediaAgentId);
    return Step::Next;
  }
  if (!writeAuditSoFar()) return Step::Next;
  result = EvExternal(0).ExecMoveDir(static_cast<int>(m_state.mediaAgentOsId), command, false,
                                     m_state.mediaAgentClient.id, nullptr);
  return Step::Next;
}

Step Request::overwriteIndexCacheLocation(const std::string& stays) {
  if (admitForOperation(m_state.mediaAgentClient.id) == Step::End) return Step::End;
  if (m_state.mediaAgentOsUnread) {
    m_responder.log().error("The operating system of media agent [%d] is not known: the directory tool is not run",
                            m_state.mediaAgentId);
    return Step::Next;
  }
  if (!writeAuditSoFar()) return databaseFailed("The record of the profile set could not be written.");
  // Kept here rather than by the call's own commit, so that the reply of
  // whatever ends the request from the call on, a throw included, says it.
  if (mm::request::commitPoint(m_responder.log(), "the index cache profile set stays with its record") != 0)
    return databaseFailed("The index cache profile could not be kept.");
  mm::request::sayWhatStaysOnFailure(kProfileStaysKey, stays);
  EvExternal(0).overwriteIndexCacheLocation(static_cast<int>(m_state.mediaAgentOsId), m_state.mediaAgentClient.id);
  return Step::Next;
}

Step Request::admitIndexChange() {
  if (admitForOperation(m_state.mediaAgentId) == Step::End) return Step::End;
  if (m_state.given(kMediaAgentClient) && admitForOperation(m_state.mediaAgentClient.id) == Step::End) {
    return Step::End;
  }
  return Step::Next;
}

Step Request::indexCacheSteps() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  static constexpr unsigned int kLoadingElements[] = {kIndexCache,       kIndexCachePath,     kIndexCacheServer,
                                                      kAccessPathStatus, kCleanupPercent,     kRetentionDays,
                                                      kFreeSpaceThreshold, kFreeSpaceWarning};
  bool loads = false;
  for (unsigned int type : kLoadingElements) loads = loads || s.given(type);
  if (loads) {
    if (admitIndexChange() == Step::End) return Step::End;
    if (!w.loaded && loadIndexConfiguration() == Step::End) return Step::End;
  }
  w.copyOptions |= s.copyOptions;

  if (w.loaded) {
    // Values received for the cache are stored whichever other element
    // came with them.
    static constexpr unsigned int kStoredElements[] = {kRetentionDays,     kCleanupPercent,  kFreeSpaceThreshold,
                                                       kFreeSpaceWarning, kAccessPathStatus, kIndexCacheServer};
    for (unsigned int type : kStoredElements) w.databaseUpdate = w.databaseUpdate || s.given(type);
    if (s.given(kIndexCache) && selectIndexCache() == Step::End) return Step::End;
    if (s.given(kIndexCachePath) && changeIndexCachePath() == Step::End) return Step::End;
    if (shareOrUnshare() == Step::End) return Step::End;
    if ((w.pathChanged || w.cacheChanged) && findCacheAtTarget() == Step::End) return Step::End;
    if ((w.cacheChanged || w.targetEmpty || w.pathChanged || w.reuse) && prepareChange() == Step::End) {
      return Step::End;
    }
    // The tool runs above let other writers in: the configuration the
    // database changes rest on is read again (the frame asks the rights
    // again itself).
    if (configurationAsLoaded() == Step::End) return Step::End;
    if (changeDatabase() == Step::End) return Step::End;
    if (w.databaseUpdate && updateDatabase() == Step::End) return Step::End;
    // What the steps after this turn act on (the directory tool's copy,
    // the catalog migration) is the configuration as stored now: each call
    // they make lets other writers in, so it is read again before the next.
    if (noteConfigurationStored() == Step::End) return Step::End;
  } else if (editRetention() == Step::End) {
    return Step::End;
  }

  if (isMA11OrLater(s.clientRowReleaseId)) return clientPropertySettings();
  return w.loaded ? tellOlderMediaAgent() : Step::Next;
}

Step Request::loadIndexConfiguration() {
  const int mediaAgent = m_state.mediaAgentId;
  IndexCacheWork& w = m_index;
  KVMMIdxInfo index(1);
  MMIndexPoolCompInfo* pools = nullptr;
  int count = 0;
  const int read = index.getIndexCacheListByClientId(mediaAgent, kRegularCache, pools, count);
  bool made = false;
  if (read != 0 || count != 1) {
    KVMMIdxInfo::freeIndexCacheList(pools);
    // Only a configuration that is missing is created: a failed read or
    // several pools are no reason to add another.
    if (read != 0 || count > 1) {
      m_responder.log().error("Failed to get Index Cache Info for Media Agent from Database. No of Pools: %d", count);
      return abandon();
    }
    IdItem item{mediaAgent};
    if (!m_mgr.addIndexTableEntries(&item)) return abandon();
    made = true;
    count = 0;
    if (index.getIndexCacheListByClientId(mediaAgent, kRegularCache, pools, count) != 0 || count != 1) {
      KVMMIdxInfo::freeIndexCacheList(pools);
      m_responder.log().error("Failed to get Index Cache Info for Media Agent from Database. No of Pools: %d", count);
      return abandon();
    }
  }
  const MMIndexPoolCompInfo pool = pools[0];
  KVMMIdxInfo::freeIndexCacheList(pools);
  if (pool.caches.empty()) {
    m_responder.log().error(
        "Failed to get Index Cache Info for Media Agent from Database. Zero Index Caches were returned for MA: %d",
        mediaAgent);
    return abandon();
  }
  if (pool.caches.size() > 1) {
    m_responder.log().error(
        "Error: More than one Index Cache returned for MA. This is not supported in the current release.");
    return abandon();
  }
  const MMIndexCacheCompInfo& cache = pool.caches[0];
  if (cache.accessPaths.empty()) {
    m_responder.log().error(
        "Failed to get Index Cache Access Path Info for Media Agent from Database. Zero Index Cache Access Paths were "
        "returned for MA: %d",
        mediaAgent);
    return abandon();
  }
  if (cache.accessPaths.size() > 1) {
    m_responder.log().error(
        "Error: More than one Index Cache Access Path returned for IdxCacheID %d. This is not supported in the current "
        "release.",
        cache.cache.cacheId);
    return abandon();
  }
  w.loadedPool = w.pool = w.readPool = pool.pool;
  w.loadedCache = w.cache = w.readCache = cache.cache;
  w.loadedPath = w.path = cache.accessPaths[0];
  if (!accessPathRowAsStored(m_responder.log(), w.loadedPath.accessPathId, w.loadedRow)) return abandon();
  MMExtendedIndexAccessInfo* paths = nullptr;
  int pathCount = 0;
  if (index.getIndexAccessPathsForIndexCache(w.cache.cacheId, paths, pathCount) != 0) {
    KVMMIdxInfo::freeExtendedIndexAPInfoList(paths);
    m_responder.log().error("An error occurred while fetching the Access Path list belonging to the index cache [%d]",
                            w.cache.cacheId);
    return abandon();
  }
  w.cachePaths.assign(paths, paths + pathCount);
  KVMMIdxInfo::freeExtendedIndexAPInfoList(paths);
  if (made) {
    if (recordConfigurationMade() == Step::End) return Step::End;
    // The request's next outside call commits it, to stay whatever the
    // request then meets: a later failure says so.
    const int pathId = w.path.accessPathId;
    const int cacheId = w.cache.cacheId;
    mm::request::sayWhatStaysOnceStored(
        "index configuration made", text(kMsgConfigurationStays, m_state.clientRowName, cacheId),
        [mediaAgent, pathId, cacheId] {
          MMDebug debug;
          IdxAccessPath_t row{};
          return IDXAccessPathDB(debug).getInfo(pathId, row) == 0 && row.IdxCacheId == cacheId &&
                 row.ClientId == mediaAgent;
        });
  }
  w.loaded = true;
  w.loadedIn.stamp();
  return Step::Next;
}

Step Request::recordConfigurationMade() {
  const IndexCacheWork& w = m_index;
  if (mm::request::AuditRecord(kMediaAgentEntity, m_state.mediaAgentId, kAuditPropertiesChanged, who().user)
          .param(kParamConfigurationMade, std::string(w.cache.cacheName), w.pool.poolId, std::string(w.path.path))
          .write() != 0) {
    return databaseFailed("The record of the index configuration made for the media agent could not be written.");
  }
  return Step::Next;
}

Step Request::admitCacheSharers(int cacheId) {
  MMDebug debug;
  IDXAccessPathDB accessPaths(debug);
  IdxAccessPath_t* list = nullptr;
  int count = 0;
  const int code = accessPaths.getListOfIndexPathForIndexCache(cacheId, list, count);
  std::vector<int> clients;
  for (int i = 0; i < count; ++i) clients.push_back(list[i].ClientId);
  IDXAccessPathDB::DeleteList(list);
  if (code != 0 && code != mm::db::kNoData) {
    m_responder.log().error("The access paths of index cache [%d] could not be read", cacheId);
    return databaseFailed("The media agents that use the index cache could not be read.");
  }
  for (int client : clients)
    if (client != 0 && admitForOperation(client) == Step::End) return Step::End;
  return Step::Next;
}

Step Request::admitPoolSharers(int poolId) {
  MMDebug debug;
  IDXCacheDB caches(debug);
  IdxCache_t* list = nullptr;
  int count = 0;
  const int code = caches.getListOfIndexCacheForPool(poolId, list, count);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(list[i].IdxCacheId);
  IDXCacheDB::DeleteList(list);
  if (code != 0 && code != mm::db::kNoData) {
    m_responder.log().error("The index caches of pool [%d] could not be read", poolId);
    return databaseFailed("The media agents that use the index pool could not be read.");
  }
  for (int cache : ids)
    if (admitCacheSharers(cache) == Step::End) return Step::End;
  return Step::Next;
}

Step Request::configurationAsLoaded() {
  IndexCacheWork& w = m_index;
  if (w.loadedIn.current()) return Step::Next;
  int read = 0;
  MMIndexPoolInfo pool;
  MMIndexCacheInfo cache;
  MMIndexAccessInfo path;
  if (readStoredConfiguration(m_state.mediaAgentId, read, pool, cache, path) &&
      sameConfiguration(pool, cache, path, w.loadedPool, w.loadedCache, w.loadedPath)) {
    w.loadedIn.stamp();
    return Step::Next;
  }
  if (read != 0) {
    m_responder.log().error("The index configuration of media agent [%d] could not be read again.",
                            m_state.mediaAgentId);
  } else {
    m_responder.log().error("The index configuration of media agent [%d] changed while the request ran; not updated.",
                            m_state.mediaAgentId);
    // Decided on a configuration another writer has changed since.
    mm::db::stopRequest(text(kMsgConfigurationChanged, m_state.mediaAgentId));
  }
  return fail(text(kMsgDatabaseNotUpdated));
}

Step Request::noteConfigurationStored() {
  IndexCacheWork& w = m_index;
  int read = 0;
  if (!readStoredConfiguration(m_state.mediaAgentId, read, w.storedPool, w.storedCache, w.storedPath)) {
    m_responder.log().error("The index configuration of media agent [%d] could not be read after its update.",
                            m_state.mediaAgentId);
    return databaseFailed("The index configuration could not be read after its update.");
  }
  w.storedDirectory.clear();
  if (isMA11OrLater(m_state.clientRowReleaseId)) {
    if (const int code = ClientProperties(m_state.mediaAgentId).getIdxCachePath(w.storedDirectory);
        code != 0 && code != -1) {
      m_responder.log().error("The index cache path of media agent [%d] could not be read: error [%d]",
                              m_state.mediaAgentId, code);
      return databaseFailed("The index cache path of the media agent could not be read after its update.");
    }
  }
  w.stored = true;
  w.storedIn.stamp();
  return Step::Next;
}

bool Request::storedConfigurationHolds() {
  IndexCacheWork& w = m_index;
  if (!w.stored || w.storedIn.current()) return true;
  int read = 0;
  MMIndexPoolInfo pool;
  MMIndexCacheInfo cache;
  MMIndexAccessInfo path;
  const bool readWhole = readStoredConfiguration(m_state.mediaAgentId, read, pool, cache, path);
  std::string directory;
  int directoryRead = 0;
  if (readWhole && isMA11OrLater(m_state.clientRowReleaseId)) {
    directoryRead = ClientProperties(m_state.mediaAgentId).getIdxCachePath(directory);
    if (directoryRead == -1) directoryRead = 0;
  }
  if (read != 0 || directoryRead != 0) {
    m_responder.log().error("The index configuration of media agent [%d] could not be read again.",
                            m_state.mediaAgentId);
    return false;
  }
  if (readWhole && directory == w.storedDirectory &&
      sameConfiguration(pool, cache, path, w.storedPool, w.storedCache, w.storedPath)) {
    w.storedIn.stamp();
    return true;
  }
  // What the request stored is no longer what is stored: what it would do
  // next (copy the indices, move the directory) rests on a location
  // another writer has changed since.
  std::string why;
  if (readWhole && std::strcmp(path.path, w.storedPath.path) != 0) {
    why = text(kMsgLocationChanged, m_state.clientRowName, withoutTrailingSlashes(w.storedPath.path),
               withoutTrailingSlashes(path.path));
  } else if (readWhole && directory != w.storedDirectory) {
    why = text(kMsgLocationChanged, m_state.clientRowName, w.storedDirectory, directory);
  } else {
    why = text(kMsgConfigurationChanged, m_state.mediaAgentId);
  }
  m_responder.log().error("%s", logText(kMsgConfigurationChanged, m_state.mediaAgentId).c_str());
  mm::db::stopRequest(why);
  return false;
}

Step Request::configurationAsStored() {
  if (storedConfigurationHolds()) return Step::Next;
  // A stop is answered by the frame with its reason; a read that failed
  // leaves the request nothing to go on with.
  if (!mm::db::rightsWithdrawn().empty()) return fail(mm::db::rightsWithdrawn());
  return databaseFailed("The index configuration could not be read again.");
}

Step Request::selectIndexCache() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  const int id = s.indexCache.id;
  if (id == w.loadedCache.cacheId) {
    // The name is stored with the database update; a cache named by its id
    // alone keeps its name.
    if (!mm::request::keepsStoredName(s.indexCache.name)) {
      if (const std::optional<std::string> refused = mm::request::nameRefusal(s.indexCache.name, who().locale)) {
        m_responder.log().error("The new name of index cache [%d] is refused: %s", id, refused->c_str());
        return fail(*refused);
      }
      snprintf(w.cache.cacheName, sizeof w.cache.cacheName, "%s", s.indexCache.name.c_str());
    }
    w.databaseUpdate = true;
    return Step::Next;
  }
  const bool toProfile =
      (!s.given(kIndexCacheServer) && w.loadedPool.isShared != 0) || (s.given(kIndexCacheServer) && s.indexCacheServer != 0);
  if (!toProfile) return Step::Next;
  if (id == 0) {
    m_responder.log().error("Invalid new index cache ID [%d] specified for MA: [%d]", id, s.mediaAgentId);
    return abandon();
  }
  KVMMIdxInfo index(1);
  MMIndexCacheInfo cache;
  if (index.getIndexCacheInfoForMA(id, s.mediaAgentId, cache) != 0) {
    m_responder.log().error("Error getting Information for Index Cache ID [%d] from DB", id);
    return abandon();
  }
  MMIndexPoolInfo pool;
  if (index.getIndexPoolInfo(cache.poolId, pool) != 0) {
    m_responder.log().error("Error getting Information for Index Pool ID [%d] from DB", cache.poolId);
    return abandon();
  }
  if (pool.isShared == 0) {
    m_responder.log().error(
        "The index cache the user has specified [%d] does not belong to a shared index pool (pool ID: %d)", id,
        pool.poolId);
    return abandon();
  }
  w.path.cacheId = id;
  w.pool = w.readPool = pool;
  w.cache = w.readCache = cache;
  w.cacheChanged = true;
  w.pathChanged = true;
  return Step::Next;
}

Step Request::changeIndexCachePath() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  if (isMA11OrLater(s.clientRowReleaseId)) {
    std::string current;
    if (const int code = ClientProperties(s.mediaAgentId).getIdxCachePath(current); code != 0 && code != -1) {
      m_responder.log().error("The index cache path of media agent [%d] could not be read: error [%d]",
                              s.mediaAgentId, code);
      return abandon();
    }
    snprintf(w.path.path, sizeof w.path.path, "%s", current.c_str());
  }
  if (s.indexCachePath == w.path.path) {
    w.pathGiven = false;
    return Step::Next;
  }
  if (const unsigned int invalid = pathSyntaxIsValid(s.indexCachePath.c_str())) return fail(text(invalid));
  // A path the access path cannot hold whole is refused, never stored cut.
  if (s.indexCachePath.size() >= sizeof w.path.path) {
    m_responder.log().error("The index cache path is longer than %zu bytes", sizeof w.path.path - 1);
    return fail(text(kPathNotValid));
  }
  snprintf(w.path.path, sizeof w.path.path, "%s", s.indexCachePath.c_str());
  w.pathGiven = true;
  w.pathChanged = true;

  bool running = false;
  if (indexCacheJobs(running) == Step::End) return Step::End;
  if (running) {
    if (!m_mgr.isForceOverwriteSet()) {
      m_responder.log().error("Cannot update access path, jobs are running on media agent [%s]",
                              s.mediaAgentClient.name.c_str());
      return fail(text(kMsgJobsRunning));
    }
    m_responder.log().error(
        "Jobs are running on media agent [%s] - but registry key for overwriting media agent properties is set, so "
        "access path will be force overwritten",
        s.mediaAgentClient.name.c_str());
  }
  return Step::Next;
}

Step Request::indexCacheJobs(bool& running) {
  const RequestState& s = m_state;
  KVJobQuery jobs;
  if (!jobs.init(nullptr)) {
    m_responder.log().error("Unable to init with Job Manager");
    return fail(text(kMsgJobManagerUnreachable));
  }
  running = false;
  if (!isMA11OrLater(s.clientRowReleaseId)) {
    const int client = s.mediaAgentClient.id;
    bool configured = false;
    bool catalogServer = false;
    if (KVMMDBIdxInfo().isCatalogServerConfiguredforMA(client, configured, catalogServer) != 0) {
      m_responder.log().error("Error getting isCatalogServerConfiguredforMA Information for hostID [%d] from DB",
                              client);
      jobs.closeConnection();
      return abandon();
    }
    // A question the job service does not answer counts as jobs running.
    running = true;
    if (configured && catalogServer) {
      jobs.areJobsUsingIndexCache(m_index.loadedCache.cacheId, running, false);
    } else if (configured) {
      jobs.areJobsRunningOnMediaAgent(s.mediaAgentClient.name.c_str(), running, false);
    } else {
      jobs.areJobsUsingIndexCache(m_index.loadedCache.cacheId, running, true);
    }
  }
  jobs.closeConnection();
  return Step::Next;
}

Step Request::shareOrUnshare() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  if (s.given(kShareUser) && s.given(kSharePassword) && !s.shareUser.empty()) {
    snprintf(w.path.userName, sizeof w.path.userName, "%s", s.shareUser.c_str());
    snprintf(w.path.password, sizeof w.path.password, "%s", s.sharePassword.c_str());
    w.pathChanged = true;
  }
  if (w.pathGiven && std::string(w.path.path).rfind("\\\\", 0) != 0) {
    w.path.userName[0] = '\0';
    w.path.password[0] = '\0';
  }
  if (!s.given(kIndexCacheServer) || (s.indexCacheServer != 0) == (w.pool.isShared != 0)) return Step::Next;

  if (s.indexCacheServer != 0) {
    if (!w.cacheChanged) w.pool.isShared = 1;
    return Step::Next;
  }
  KVMMIdxInfo index(1);
  if (w.cachePaths.size() == 1) {
    // The pool is renamed and unshared for every cache of it.
    if (admitPoolSharers(w.pool.poolId) == Step::End) return Step::End;
    w.pool.isShared = 0;
    w.cache.enabled = 1;
    // An unshare that stopped part-way is told, not answered as done.
    char cacheName[64];
    char poolName[64];
    snprintf(cacheName, sizeof cacheName, "%s_%d_%d", "KV_INDEX_CACHE", w.cache.cacheId, w.pool.poolId);
    snprintf(poolName, sizeof poolName, "%s_%d", "KV_INDEX_POOL", w.pool.poolId);
    if (index.setIndexCacheAccessEnableDisable(w.path.accessPathId, w.path.enabled != 0) != 0 ||
        index.setIndexPoolShared(w.pool.poolId, false) != 0 || index.setIndexCacheName(w.cache.cacheId, cacheName) != 0 ||
        index.setIndexPoolName(w.pool.poolId, poolName) != 0) {
      m_responder.log().error("Could not update the Database - unsharing index pool [%d] failed.", w.pool.poolId);
      return fail(text(kMsgDatabaseNotUpdated));
    }
    return Step::Next;
  }

  MMS2IdxCacheUnshareGetSPconflictListforMA conflicts(nullptr);
  conflicts.setIsolationType(4);
  conflicts.setValues(s.mediaAgentId);
  std::string names;
  const int code = mm::request::eachRow(conflicts, [&](const MMS2IdxCacheUnshareGetSPconflictListforMA_t& row) {
    m_responder.log().error("Cannot unshare. Failover candidate for SP: %s", row.o_archiveGroupName);
    appendCut(names, std::string(names.empty() ? "" : ", ") + row.o_archiveGroupName);
  });
  if (code != mm::db::kNoData) {
    m_responder.log().error("The storage policies that fail over to MediaAgent [%d] cannot be read", s.mediaAgentId);
    return fail(text(kMsgDatabaseNotUpdated));
  }
  if (!names.empty()) return fail(text(kMsgPolicyConflicts, names));

  if (isMA11OrLater(s.clientRowReleaseId)) {
    w.foundCacheId = w.cache.cacheId;
    return Step::Next;
  }
  mm::effects::Command command("MoveDir");
  command.option("-op").option("getcacheid").option("-dst").path(w.path.path);
  command.option("-icpid").value(std::to_string(w.pool.poolId)).option("-icid").value(std::to_string(w.cache.cacheId));
  command.option("-ts").value(std::to_string(w.loadedCache.timestamp));
  addCredentials(command, "-u", "-p", w.path.userName, w.path.password);
  int result = -1;
  if (moveDir(command, result) == Step::End) return Step::End;
  const unsigned int id = static_cast<unsigned int>(result);
  if (result == -1) {
    m_responder.log().error("Execution of MoveDir to get Index Cache ID in specified location failed.");
    return answer(s.operationCode, kNotValidated, text(kMsgToolNotRun));
  }
  if (id == kToolNoCache || id == kToolNoCacheOld) {
    w.targetEmpty = true;
    w.copyIndices = false;
    w.pool.isShared = 0;
  } else if (isMessageId(result)) {
    const std::string reason = text(id);
    m_responder.log().error("MoveDir returned the following error: %s", reason.c_str());
    return answer(s.operationCode, kNotValidated, reason);
  } else if (result != w.loadedPath.cacheId) {
    w.copyIndices = false;
    w.foundCacheId = result;
  } else {
    std::string clients;
    for (const MMExtendedIndexAccessInfo& other : w.cachePaths) {
      if (other.accessPathId == w.loadedPath.accessPathId) continue;
      appendCut(clients, std::string(other.clientName) + ", ");
    }
    if (clients.size() >= 2 && clients.compare(clients.size() - 2, 2, ", ") == 0) clients.resize(clients.size() - 2);
    const std::string reason =
        text(w.cachePaths.size() == 2 ? kMsgCacheHereForTwo : kMsgCacheHereForMore, "[" + clients + "]");
    m_responder.log().error("MoveDir returned the following error: %s", reason.c_str());
    return answer(s.operationCode, kNotValidated, reason);
  }
  return Step::Next;
}

Step Request::findCacheAtTarget() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  // A media agent of the new index configuration moves its directory by
  // catalog migration: the tool is not asked what the target holds.
  if (w.foundCacheId == 0 && !w.targetEmpty && !isMA11OrLater(s.clientRowReleaseId)) {
    const long long timestamp = w.cacheChanged ? w.cache.timestamp : w.loadedCache.timestamp;
    mm::effects::Command command("MoveDir");
    command.option("-op").option("getcacheid").option("-dst").path(w.path.path);
    command.option("-icpid").value(std::to_string(w.pool.poolId)).option("-icid").value(std::to_string(w.cache.cacheId));
    command.option("-ts").value(std::to_string(timestamp));
    addCredentials(command, "-u", "-p", w.path.userName, w.path.password);
    int result = -1;
    if (moveDir(command, result) == Step::End) return Step::End;
    const unsigned int id = static_cast<unsigned int>(result);
    if (result == -1) {
      m_responder.log().error("Execution of MoveDir to get Access Path ID in specified location failed.");
      return answer(s.operationCode, kNotValidated, text(kMsgToolNotRun));
    }
    if (id == kToolNoCache || id == kToolNoCacheOld) {
      w.pathChanged = true;
    } else if (id == kToolCacheAtTarget) {
      if ((w.copyOptions & kOptionAnswered) == 0) {
        return answer(s.operationCode, kIndexCacheAtTarget, text(kMsgCacheAtTarget));
      }
      if ((w.copyOptions & kOptionUseFound) == 0) return abandon();
      w.foundCacheId = w.cache.cacheId;
      w.pathChanged = true;
    } else if (isMessageId(result)) {
      const std::string reason = text(id);
      m_responder.log().error("MoveDir returned the following error: %s", reason.c_str());
      return answer(s.operationCode, kNotValidated, reason);
    } else {
      w.foundCacheId = result;
      if (result == w.cache.cacheId) {
        if (!w.cacheChanged) {
          w.reuse = true;
          w.copyIndices = false;
        } else {
          w.pathChanged = true;
        }
      }
    }
  }

  if (w.foundCacheId != 0 && w.foundCacheId != w.path.cacheId) {
    KVMMIdxInfo index(1);
    MMIndexCacheInfo found;
    if (index.getIndexCacheInfoForMA(w.foundCacheId, s.mediaAgentId, found) != 0) {
      m_responder.log().error(
          "Index Cache ID that was found in the ICL found in the specified target location does not match any index "
          "cache in the database");
      return answer(s.operationCode, kNotValidated, text(kMsgFoundCacheUnknown));
    }
    MMIndexPoolInfo foundPool;
    if (index.getIndexPoolInfo(found.poolId, foundPool) != 0) {
      m_responder.log().error(
          "Database error: Index Cache ID was found in DB, but the corresponding Index pool does not exist ort could "
          "not be retrieved from the DB");
      return abandon();
    }
    return fail(text(foundPool.isShared != 0 ? kMsgFoundCacheShared : kMsgFoundCacheNotShared, w.path.path,
                     found.cacheName, w.cache.cacheName));
  }

  if (w.loadedPath.path[0] == '\0') {
    w.copyIndices = false;
    m_responder.log().debug("Old index cache path found empty. Disabling index copy operation.");
  }
  if (w.copyIndices) {
    w.databaseUpdate = true;
    w.pathChanged = true;
    KVPlatformInfo registry;
    unsigned long allowSkip = 0;
    if (!registry.getNumber("Centore", "bAllowSkipIndexDirCopy", &allowSkip) || allowSkip != 1) {
      m_responder.log().debug("Indices will be copied from [%s] to [%s] without asking for user permission",
                              withoutTrailingSlashes(w.loadedPath.path).c_str(),
                              withoutTrailingSlashes(w.path.path).c_str());
      w.copyOptions |= kOptionCopyAllowed | kOptionCopyDirectory;
      w.copyDirectory = true;
    } else {
      w.copyDirectory = (w.copyOptions & (kOptionCopyAllowed | kOptionCopyDirectory)) ==
                        (kOptionCopyAllowed | kOptionCopyDirectory);
    }
  }
  return Step::Next;
}

Step Request::prepareChange() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  const std::string previous = withoutTrailingSlashes(w.loadedPath.path);
  const std::string next = withoutTrailingSlashes(w.path.path);
  if (isMA11OrLater(s.clientRowReleaseId)) {
    uuid_t uuid;
    uuid_generate(uuid);
    char guid[37] = {};
    uuid_unparse(uuid, guid);
    // A GUID that is not stored would send the migration the old one.
    if (guid[0] == '\0' || ClientProperties(s.mediaAgentId).setIdxConfigurationGuid(guid) != 0) {
      m_responder.log().error("Unable to generate new cache GUID");
      return answer(s.operationCode, kNotValidated, text(kMsgToolNotRun));
    }
  } else {
    mm::effects::Command command("MoveDir");
    command.option("-op").option(w.copyDirectory ? "cancopy" : "validatepath").option("-dst").path(next);
    addCredentials(command, "-u", "-p", w.path.userName, w.path.password);
    int result = -1;
    if (moveDir(command, result) == Step::End) return Step::End;
    if (result != 0) {
      const std::string reason = result == -1 ? text(kMsgToolNotRun) : text(static_cast<unsigned int>(result));
      m_responder.log().error("The path could not be validated. Please check user credentials and path: %s",
                              reason.c_str());
      return answer(s.operationCode, kNotValidated, reason);
    }
  }
  const bool permitted = (w.copyOptions & kOptionCopyAllowed) != 0;
  if (w.pathGiven && !permitted) {
    if (mm::request::AuditRecord(kMediaAgentEntity, s.mediaAgentClient.id, kPathChangeAudit, who().user)
            .param(kParamPathChange, s.indexCachePath, s.mediaAgentClient.name)
            .write() != 0) {
      return databaseFailed("The audit record of the index cache path change could not be written.");
    }
  }
  w.path.state = 1;
  w.path.offlineReason = 0;
  w.databaseUpdate = true;
  if (w.copyIndices && w.pathGiven && !permitted) {
    return answer(s.operationCode, kCopyPermission, text(kMsgCopyPermission, previous, next));
  }
  if (w.copyDirectory && !isMA11OrLater(s.clientRowReleaseId)) {
    bool running = false;
    if (indexCacheJobs(running) == Step::End) return Step::End;
    if (running) {
      if (!m_mgr.isForceOverwriteSet()) {
        m_responder.log().error(
            "Cannot copy index cache directory, jobs are running for Index Cache Id [%d], try again after suspending "
            "jobs.",
            w.loadedCache.cacheId);
        return fail(text(kMsgJobsRunning));
      }
      m_responder.log().error(
          "Jobs are running on media agent [%s] - but registry key for overwriting media agent properties is set, so "
          "index cache directory will be force-copied",
          s.mediaAgentClient.name.c_str());
    }
  }
  return Step::Next;
}

Step Request::changeDatabase() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  KVMMIdxInfo index(1);
  auto failed = [this](const char* line) {
    m_responder.log().error("%s", line);
    return fail(text(kMsgDatabaseNotUpdated));
  };
  if (w.targetEmpty || w.cacheChanged) {
    if (index.deconfigureAccessPath(w.loadedPath.accessPathId) != 0) {
      return failed("Could not update the Database - deconfigureAccessPath failed.");
    }
    w.databaseUpdate = true;
  }
  if (w.targetEmpty) {
    if (w.loadedPool.isShared == 0 && admitPoolSharers(w.loadedPool.poolId) == Step::End) return Step::End;
    if (w.loadedPool.isShared == 0 && (index.deleteIndexCache(w.loadedCache.cacheId, false) != 0 ||
                                       index.deleteIndexPool(w.loadedPool.poolId, false) != 0)) {
      return failed("Could not update the Database - deleteIndexCacheAccessPath failed.");
    }
    int poolId = 0;
    int cacheId = 0;
    if (index.addIndexPoolAndCache(nullptr, nullptr, kRegularCache, poolId, cacheId) != 0) {
      return failed("Could not update the Database - addIndexPoolAndCache failed.");
    }
    w.pool.poolId = poolId;
    w.cache.cacheId = cacheId;
    w.cache.poolId = poolId;
    w.path.cacheId = cacheId;
    w.cacheChanged = true;
  }
  if (s.given(kAccessPathStatus)) w.path.enabled = s.accessPathStatus ? 1 : 0;
  if (w.cacheChanged) {
    int accessPathId = 0;
    if (index.addAccessPathToIndexCache(w.cache.cacheId, 0, s.mediaAgentId, w.path.path, w.path.userName,
                                        w.path.password, w.path.enabled, accessPathId, w.cache.timestamp) != 0) {
      return failed("Could not update the Database - addAccessPathToIndexCache failed.");
    }
    w.path.accessPathId = accessPathId;
    w.pathChanged = true;
  }
  return editRetention();
}

Step Request::updateDatabase() {
  const RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  KVMMIdxInfo index(1);
  // The values below are the cache's and the pool's, whichever media agents
  // use them: one that changes is asked of each of them.
  const bool cacheChanges = std::strcmp(w.cache.cacheName, w.readCache.cacheName) != 0 ||
                            w.cache.enabled != w.readCache.enabled ||
                            w.cache.cleanupPercent != w.readCache.cleanupPercent;
  const bool poolChanges = w.pool.isShared != w.readPool.isShared || w.pool.retentionDays != w.readPool.retentionDays;
  if (cacheChanges && admitCacheSharers(w.cache.cacheId) == Step::End) return Step::End;
  if (poolChanges && admitPoolSharers(w.pool.poolId) == Step::End) return Step::End;
  if (w.path.state != 0 && w.path.enabled == 0) {
    w.path.state = 0;
    w.path.offlineReason = 1;
  }
  int code = 0;
  // A new name for the loaded cache is stored with the other values: the
  // edited copy alone would report a rename that never happened.
  if (s.given(kIndexCache) && s.indexCache.id == w.loadedCache.cacheId &&
      std::string(w.cache.cacheName) != w.loadedCache.cacheName) {
    code = index.setIndexCacheName(w.cache.cacheId, w.cache.cacheName);
  }
  if (code == 0 && (w.pathChanged || w.reuse)) {
    code = index.updateIndexCacheAccessPath(w.path.accessPathId, w.path.path, w.path.userName, w.path.password);
  }
  if (code == 0 && (w.cacheChanged || s.given(kAccessPathStatus))) {
    code = index.setIndexCacheAccessEnableDisable(w.path.accessPathId, w.path.enabled != 0);
  }
  if (code == 0 && (w.cacheChanged || w.path.state != w.loadedPath.state)) {
    code = index.setIndexCacheAccessOnlineOffline(w.path.accessPathId, w.path.state != 0, w.path.offlineReason);
  }
  if (code == 0 && s.given(kIndexCacheServer) && s.indexCacheServer == 0) {
    code = index.setIndexCacheEnableDisable(w.cache.cacheId, w.cache.enabled != 0);
  }
  if (code == 0 && storeRetention(code) == Step::End) return Step::End;
  if (code == 0) code = index.setIndexPoolShared(w.pool.poolId, w.pool.isShared != 0);
  if (code != 0) {
    const std::string reason = text(kMsgDatabaseUpdateFailed);
    m_responder.log().error("Database update failed right at the very end. error [%s]", reason.c_str());
    return fail(reason);
  }
  return Step::Next;
}

Step Request::tellOlderMediaAgent() {
  RequestState& s = m_state;
  IndexCacheWork& w = m_index;
  const std::string previous = withoutTrailingSlashes(w.loadedPath.path);
  if (w.pathChanged) w.reuse = false;
  if (w.pathChanged || w.reuse) {
    mm::effects::Command command("MoveDir");
    command.option("-op").option(w.reuse ? "setreg" : "updateicl").option("-src").path(previous);
    command.option("-srcapid").value(std::to_string(w.loadedPath.accessPathId));
    addCredentials(command, "-srcusr", "-srcpwd", w.loadedPath.userName, w.loadedPath.password);
    int result = -1;
    if (moveDir(command, result) == Step::End) return Step::End;
    if (result == -1 || isMessageId(result)) {
      std::string reason;
      if (result == -1) {
        reason = text(kMsgToolNotRun);
        m_responder.log().error("Execution of MoveDir to update the ICL failed");
      } else {
        reason = text(static_cast<unsigned int>(result));
        m_responder.log().error("Execution of MoveDir returned the following error: %s", reason.c_str());
      }
      return answer(s.operationCode, kNotValidated, reason);
    }
  }
  if (w.copyDirectory) {
    // The ICL update let other writers in: the copy goes to the location
    // stored, or not at all.
    if (configurationAsStored() == Step::End) return Step::End;
    mm::effects::Command command("MoveDir");
    command.option("-op").option("safecopy").option("-src").path(previous);
    addCredentials(command, "-srcusr", "-srcpwd", w.loadedPath.userName, w.loadedPath.password);
    int result = -1;
    if (moveDir(command, result) == Step::End) return Step::End;
    if (result == -1) {
      m_responder.log().error("Execution of MoveDir to perform a directory move failed.");
      return answer(s.operationCode, kNotValidated, text(kMsgToolNotRun));
    }
    if (result != 0) {
      const std::string reason = text(static_cast<unsigned int>(result));
      m_responder.log().error("Movedir returned an error exit code: %s", reason.c_str());
      return answer(s.operationCode, kNotValidated, reason);
    }
    // The copy let other writers in too: the reply names the location
    // stored, so one moved meanwhile stops the request, saying so.
    if (configurationAsStored() == Step::End) return Step::End;
    s.indexDirectoryCopied = true;
    s.previousIndexCachePath = previous;
    s.newIndexCachePath = withoutTrailingSlashes(w.path.path);
  }
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol

unsigned int pathSyntaxIsValid(const char* path) {
  constexpr unsigned int kNotValid = 0x23000265;
  std::string rest = path ? path : "";
  if (rest.rfind("\\\\", 0) != 0) return 0;
  rest.erase(0, 2);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  return rest.find('/') == std::string::npos ? kNotValid : 0;
}

bool EvMediaMgr::addIndexTableEntries(IdItem* item) {
  const char* tag = "EvMediaMgr::addIndexTableEntries";
  EvDebug log(tag);
  const int mediaAgent = item->id;
  KVMMDBIdxInfo service;
  MMIndexCacheReq request;
  MMIndexCacheResp response;
  request.requestCode = MMIndexCacheReq::kAddPoolAndCache;
  snprintf(request.pool.poolName, sizeof request.pool.poolName, "IDXPOOL_NAME_CHECK_%d", mediaAgent);
  snprintf(request.cache.cacheName, sizeof request.cache.cacheName, "INDEXCACHE_%d", mediaAgent);
  request.cache.enabled = 1;
  log.Debug(tag,
            "Adding entries to the IdxPool and IdxCache Table for MediaAgent [%d] with values indexPoolDesc = [%s], "
            "indexCacheDesc = [%s]",
            mediaAgent, request.pool.poolName, request.cache.cacheName);
  if (service.executeIndexCacheRequest(request, response, 0) != 0) {
    log.Error(tag, "Error while adding entries to the IdxPool and IdxCache Table");
    return false;
  }
  MMIndexCacheReq pathRequest;
  MMIndexCacheResp pathResponse;
  pathRequest.requestCode = MMIndexCacheReq::kAddAccessPath;
  pathRequest.accessPath.cacheId = response.cache.cacheId;
  pathRequest.accessPath.clientId = mediaAgent;
  std::string directory;
  if (const int code = ClientProperties(mediaAgent).getIdxCachePath(directory); code != 0 && code != -1) {
    log.Error(tag, "The index cache path of MediaAgent [%d] could not be read: error [%d]", mediaAgent, code);
    return false;
  }
  snprintf(pathRequest.accessPath.path, sizeof pathRequest.accessPath.path, "%s", directory.c_str());
  log.Debug(tag,
            "Adding entries to the IdxAccess Table for MediaAgent [%d] with values, indexAccesspath = [%s], IdxCacheId "
            "= [%d]",
            mediaAgent, pathRequest.accessPath.path, response.cache.cacheId);
  if (service.executeIndexCacheRequest(pathRequest, pathResponse, 0) != 0) {
    log.Error(tag, "Error while adding entries to the IdxPool and IdxCacheTable");
    return false;
  }
  return true;
}
