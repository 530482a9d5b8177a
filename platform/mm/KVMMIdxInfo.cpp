// KVMMIdxInfo: the index cache object over IDXPoolDB, IDXCacheDB and
// IDXAccessPathDB.
#include "platform/mm/KVMMIdxInfo.h"

#include <map>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/IndexCacheRows.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/mmdb/RowList.h"

// Turns rows of the index pool, cache and access path tables into the caller's records and writes
// single changes back. A call builds a data-access object on the stack, runs an operation on it
// and hands the code with that object to result, which keeps both code and text for GetLastError.
// Calls that write several rows pass their steps to inTransaction, and those steps report through
// the same result. The retention days outlive a call: getIndexCacheInfoForMA stores them for a
// later getter, so the order of those two calls matters.
KVMMIdxInfo::KVMMIdxInfo(int /*mode*/) : m_debug("KVMMIdxInfo") {}

int KVMMIdxInfo::getIndexCacheListByClientId(int clientId, int cacheType, MMIndexPoolCompInfo*& list, int& count) {
  list = nullptr;
  count = 0;
  IDXAccessPathDB paths(m_debug);
  IdxAccessPath_t* pathList = nullptr;
  int pathCount = 0;
  int code = paths.getListOfIndexPathForHostAndCacheType(clientId, cacheType, pathList, pathCount);
  if (code != 0) return result(code, paths);
  // The rows are copied and the source list freed at once, so the early returns in the loop below
  // have nothing to release.
  std::vector<IdxAccessPath_t> rows(pathList, pathList + pathCount);
  IDXAccessPathDB::DeleteList(pathList);

  // Grouped by pool, then by cache; the maps keep both in id order, and
  // the paths come in id order.
  std::map<int, MMIndexPoolCompInfo> pools;
  // Outer key the pool id, inner key the cache id. If paths 11 and 13 lead to cache 5 and path 12
  // to cache 3, both in pool 2, the result is one pool with cache 3 (path 12) and then cache 5
  // (paths 11 and 13).
  std::map<int, std::map<int, MMIndexCacheCompInfo>> caches;
  IDXCacheDB cacheDb(m_debug);
  IDXPoolDB poolDb(m_debug);
  for (const IdxAccessPath_t& path : rows) {
    IdxCache_t cache;
    if ((code = cacheDb.getInfo(path.IdxCacheId, cache)) != 0) return result(code, cacheDb);
    // A pool is read only when its first path turns up; the cache row is read for each path,
    // because only it tells the pool id.
    if (pools.count(cache.IdxPoolId) == 0) {
      IdxPool_t pool;
      if ((code = poolDb.getInfo(cache.IdxPoolId, pool)) != 0) return result(code, poolDb);
      pools[cache.IdxPoolId].pool = mm::idx::poolInfo(pool);
    }
    // The first path to a cache creates the entry through operator[]; a further one sets the same
    // cache record again and adds itself to the paths.
    MMIndexCacheCompInfo& entry = caches[cache.IdxPoolId][cache.IdxCacheId];
    entry.cache = mm::idx::cacheInfo(cache);
    entry.accessPaths.push_back(mm::idx::accessInfo(path));
  }
  std::vector<MMIndexPoolCompInfo> out;
  for (auto& [poolId, pool] : pools) {
    for (auto& [cacheId, cache] : caches[poolId]) pool.caches.push_back(std::move(cache));
    out.push_back(std::move(pool));
  }
  // The caller's list is set only here, so a failure at any earlier step leaves it null with count
  // 0.
  list = mm::mmdb::newList(out, count);
  return setLastError(0);
}

void KVMMIdxInfo::freeIndexCacheList(MMIndexPoolCompInfo*& list) { mm::mmdb::deleteList(list); }

int KVMMIdxInfo::getIndexCacheInfoForMA(int cacheId, int /*clientId*/, MMIndexCacheInfo& info) {
  IDXCacheDB cacheDb(m_debug);
  IdxCache_t cache;
  int code = cacheDb.getInfo(cacheId, cache);
  if (code != 0) return result(code, cacheDb);
  IDXPoolDB poolDb(m_debug);
  IdxPool_t pool;
  if ((code = poolDb.getInfo(cache.IdxPoolId, pool)) != 0) return result(code, poolDb);
  // INFO and the retention days change only after both reads succeeded. On a failure the days of
  // the previously read cache stay in place, so the return code must be checked before
  // getIndexRetentionDaysForMA is used.
  info = mm::idx::cacheInfo(cache);
  m_retentionDays = pool.AgeingDays;
  return setLastError(0);
}

int KVMMIdxInfo::getIndexPoolInfo(int poolId, MMIndexPoolInfo& info) {
  IDXPoolDB poolDb(m_debug);
  IdxPool_t pool;
  const int code = poolDb.getInfo(poolId, pool);
  if (code == 0) info = mm::idx::poolInfo(pool);
  return result(code, poolDb);
}

int KVMMIdxInfo::getIndexAccessPathsForIndexCache(int cacheId, MMExtendedIndexAccessInfo*& list, int& count) {
  list = nullptr;
  count = 0;
  IDXAccessPathDB paths(m_debug);
  IdxAccessPath_t* pathList = nullptr;
  int pathCount = 0;
  int code = paths.getListOfIndexPathForIndexCache(cacheId, pathList, pathCount);
  if (code != 0) return result(code, paths);
  std::vector<IdxAccessPath_t> rows(pathList, pathList + pathCount);
  IDXAccessPathDB::DeleteList(pathList);

  std::vector<MMExtendedIndexAccessInfo> out;
  MMMiscDB clients(m_debug);
  for (const IdxAccessPath_t& path : rows) {
    MMExtendedIndexAccessInfo info;
    static_cast<MMIndexAccessInfo&>(info) = mm::idx::accessInfo(path);
    APP_Client_t client;
    code = clients.getClientInfo(path.ClientId, client);
    // A missing client row is tolerated and the path is still listed, without a name; any other
    // error ends the call and the entries gathered so far are dropped.
    if (code != 0 && code != mm::db::kNoData) return result(code, clients);
    if (code == 0) mm::log::copyTextCut(client.name, info.clientName, sizeof info.clientName);
    out.push_back(info);
  }
  list = mm::mmdb::newList(out, count);
  return setLastError(0);
}

void KVMMIdxInfo::freeExtendedIndexAPInfoList(MMExtendedIndexAccessInfo*& list) { mm::mmdb::deleteList(list); }

// Relies on the last error to tell who failed. It is cleared first, so a code found there after
// the run comes from one of these steps and not from an earlier call on the object. Steps must
// therefore report failures through result; one that returns a bare code gets the transaction's
// ERROR text instead.
int KVMMIdxInfo::inTransaction(const char* name, const std::function<int()>& steps) {
  setLastError(0);
  std::string error;
  const int code = mm::idx::inOneTransaction(name, steps, error);
  // A step that failed kept its own error; a failed start or commit keeps ERROR.
  int kept = 0;
  // Only the code is wanted here, hence the null buffer of size 0.
  GetLastError(kept, nullptr, 0);
  if (code != 0 && kept == 0) setLastError(code, error);
  return code;
}

int KVMMIdxInfo::addIndexPoolAndCache(const char* poolName, const char* cacheName, int cacheType, int& poolId,
                                      int& cacheId) {
  IdxPool_t pool;
  IdxCache_t cache;
  // The records live outside the lambda so that their ids can be read after the transaction has
  // ended. The caller's POOLID and CACHEID are assigned only on code 0, so they never carry ids of
  // rows that were not kept.
  const int code = inTransaction("KVMMIdxInfo::addIndexPoolAndCache", [&] {
    IDXPoolDB poolDb(m_debug);
    // The text is cut to the size of the record's field, so an overlong name is shortened and not
    // refused; null gives an empty one.
    mm::log::copyTextCut(poolName ? poolName : "", pool.Description, sizeof pool.Description);
    int newId = 0;
    if (int c = poolDb.addIDXPool(pool, newId)) return result(c, poolDb);
    // A new cache is enabled and online: its state fields stay 0.
    IDXCacheDB cacheDb(m_debug);
    // The cache row needs the id the pool insert has just given, which fixes the order of the two
    // inserts.
    cache.IdxPoolId = newId;
    mm::log::copyTextCut(cacheName ? cacheName : "", cache.Description, sizeof cache.Description);
    cache.IdxCacheType = cacheType;
    return result(cacheDb.addIDXCache(cache, newId), cacheDb);
  });
  if (code == 0) {
    poolId = pool.IdxPoolId;
    cacheId = cache.IdxCacheId;
  }
  return code;
}

int KVMMIdxInfo::addAccessPathToIndexCache(int cacheId, int priority, int clientId, const char* path,
                                           const char* userName, const char* password, int enabled,
                                           int& accessPathId, long long timestamp) {
  // A path is only added to a cache that exists, so none is left without one.
  IDXCacheDB cacheDb(m_debug);
  IdxCache_t cache;
  int code = cacheDb.getInfo(cacheId, cache);
  if (code != 0) return result(code, cacheDb);
  IdxAccessPath_t row;
  row.IdxCacheId = cacheId;
  row.Priority = priority;
  row.ClientId = clientId;
  mm::log::copyTextCut(path ? path : "", row.Path, sizeof row.Path);
  mm::log::copyTextCut(userName ? userName : "", row.Username, sizeof row.Username);
  mm::log::copyTextCut(password ? password : "", row.Password, sizeof row.Password);
  row.Enabled = enabled;
  row.SoftState = 1;  // online
  row.LocalIndexTimeStamp = static_cast<int>(timestamp);
  IDXAccessPathDB paths(m_debug);
  int newId = 0;
  if ((code = paths.addIDXAccessPath(row, newId)) != 0) return result(code, paths);
  accessPathId = newId;
  return setLastError(0);
}

int KVMMIdxInfo::getIndexAccessPathInfo(int accessPathId, MMIndexAccessInfo& info) {
  IDXAccessPathDB paths(m_debug);
  IdxAccessPath_t row{};
  if (const int code = paths.getInfo(accessPathId, row)) return result(code, paths);
  info = mm::idx::accessInfo(row);
  return setLastError(0);
}

int KVMMIdxInfo::updateIndexCacheAccessPath(int accessPathId, const char* path, const char* userName,
                                            const char* password) {
  IDXAccessPathDB paths(m_debug);
  // The three texts go on as they are, null included; unlike addAccessPathToIndexCache, nothing is
  // replaced or cut here.
  return result(paths.updateAccessPathAndCredentials(accessPathId, path, userName, password), paths);
}

int KVMMIdxInfo::deconfigureAccessPath(int accessPathId) {
  IDXAccessPathDB paths(m_debug);
  return result(paths.removeIDXAccessPath(accessPathId), paths);
}

// Opens no transaction of its own. Both callers run it inside inTransaction, which is what brings
// the paths back when removing the cache then fails; a new caller must do the same.
int KVMMIdxInfo::removeCacheAndPaths(int cacheId) {
  // The paths first (there may be none), then the cache, which must exist.
  IDXAccessPathDB paths(m_debug);
  if (int code = paths.removeListOfIndexPathForIndexCache(cacheId)) return result(code, paths);
  IDXCacheDB cacheDb(m_debug);
  return result(cacheDb.removeIDXCache(cacheId), cacheDb);
}

int KVMMIdxInfo::deleteIndexCache(int cacheId, bool /*flag*/) {
  return inTransaction("KVMMIdxInfo::deleteIndexCache", [&] { return removeCacheAndPaths(cacheId); });
}

// Works from the bottom up: for each cache its paths, then the cache, and the pool row last. With
// caches 4 and 9, a failure at 9 stops the loop and its code ends the transaction, so cache 4 is
// kept too. A pool without caches goes straight to the removal of its row.
int KVMMIdxInfo::deleteIndexPool(int poolId, bool /*flag*/) {
  return inTransaction("KVMMIdxInfo::deleteIndexPool", [&] {
    IDXCacheDB cacheDb(m_debug);
    IdxCache_t* caches = nullptr;
    int count = 0;
    if (int code = cacheDb.getListOfIndexCacheForPool(poolId, caches, count)) return result(code, cacheDb);
    // The ids are taken from a copy, so the list is already freed when a removal fails and returns
    // early.
    const std::vector<IdxCache_t> rows(caches, caches + count);
    IDXCacheDB::DeleteList(caches);
    for (const IdxCache_t& cache : rows) {
      if (int code = removeCacheAndPaths(cache.IdxCacheId)) return code;
    }
    IDXPoolDB poolDb(m_debug);
    return result(poolDb.removeIDXPool(poolId), poolDb);
  });
}

int KVMMIdxInfo::setIndexCacheName(int cacheId, const char* name) {
  IDXCacheDB cacheDb(m_debug);
  // The change runs while the arguments are evaluated; result reads the object's error text
  // afterwards, in its body, so it sees the text of this call. The setters below depend on the
  // same order.
  return result(cacheDb.setCacheName(cacheId, name), cacheDb);
}

int KVMMIdxInfo::setIndexPoolName(int poolId, const char* name) {
  IDXPoolDB poolDb(m_debug);
  return result(poolDb.setPoolName(poolId, name), poolDb);
}

int KVMMIdxInfo::setIndexPoolAgeingDays(int poolId, int days) {
  IDXPoolDB poolDb(m_debug);
  return result(poolDb.setNumberOfAgeingDays(poolId, days), poolDb);
}

int KVMMIdxInfo::setIndexCacheAgeingDiskSpacePercentage(int cacheId, int percent) {
  IDXCacheDB cacheDb(m_debug);
  return result(cacheDb.setAgeingDiskSpacePercentage(cacheId, percent), cacheDb);
}

int KVMMIdxInfo::setIndexPoolShared(int poolId, bool shared) {
  IDXPoolDB poolDb(m_debug);
  return result(poolDb.setSharedStatus(poolId, shared ? 1 : 0), poolDb);
}

int KVMMIdxInfo::setIndexCacheEnableDisable(int cacheId, bool enabled) {
  IDXCacheDB cacheDb(m_debug);
  return result(cacheDb.setCacheEnabled(cacheId, enabled), cacheDb);
}

int KVMMIdxInfo::setIndexCacheAccessEnableDisable(int accessPathId, bool enabled) {
  IDXAccessPathDB paths(m_debug);
  return result(paths.setEnabled(accessPathId, enabled), paths);
}

int KVMMIdxInfo::setIndexCacheAccessOnlineOffline(int accessPathId, bool online, int reason) {
  IDXAccessPathDB paths(m_debug);
  return result(paths.setOnlineState(accessPathId, online, reason), paths);
}

int KVMMIdxInfo::setIndexCacheOnlineOffline(int cacheId, bool online, int reason) {
  IDXCacheDB cacheDb(m_debug);
  return result(cacheDb.setCacheOnlineState(cacheId, online, reason), cacheDb);
}
