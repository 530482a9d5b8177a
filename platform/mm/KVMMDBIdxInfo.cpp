// KVMMDBIdxInfo: the index cache service over KVMMIdxInfo and the IDX*DB
// classes.
#include "platform/mm/KVMMDBIdxInfo.h"

#include "platform/db/DbResult.h"
#include "platform/mm/IndexCacheRows.h"
#include "platform/mm/KVMMIdxInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"

namespace {
// Serves index cache requests by dispatching on the request code, and answers whether a client's
// cache has a catalog server. Simple settings and reads go straight to one table class. The two
// requests that add rows run their steps in one transaction, read the stored rows back into locals
// and fill the response only after the transaction has succeeded. Codes from the lower classes are
// returned as they are, with 0 as success.
const int kRegularCache = 1;
}  // namespace

int KVMMDBIdxInfo::executeIndexCacheRequest(const MMIndexCacheReq& request, MMIndexCacheResp& response,
                                            int /*clientId*/) {
  switch (request.requestCode) {
    case MMIndexCacheReq::kAddPoolAndCache:
      return addPoolAndCache(request, response);
    case MMIndexCacheReq::kAddAccessPath:
      return addAccessPath(request, response);
    case MMIndexCacheReq::kSetPoolRetentionDays: {
      IDXPoolDB pools(m_debug);
      return pools.setNumberOfAgeingDays(request.pool.poolId, request.pool.retentionDays);
    }
    case MMIndexCacheReq::kSetCacheCleanupPercent: {
      IDXCacheDB caches(m_debug);
      return caches.setAgeingDiskSpacePercentage(request.cache.cacheId, request.cache.cleanupPercent);
    }
    case MMIndexCacheReq::kGetIndexCache: {
      IDXCacheDB caches(m_debug);
      IdxCache_t row;
      const int code = caches.getInfo(request.cache.cacheId, row);
      // The response block is written only after a successful read; on failure it keeps what the
      // caller had in it.
      if (code == 0) response.cache = mm::idx::cacheInfo(row);
      return code;
    }
    default:
      m_debug.Error("KVMMDBIdxInfo::executeIndexCacheRequest", "Request code [%d] is not served",
                    request.requestCode);
      return mm::db::kErrRefused;
  }
}

int KVMMDBIdxInfo::addPoolAndCache(const MMIndexCacheReq& request, MMIndexCacheResp& response) {
  KVMMIdxInfo idx(1);
  // Collects the rows read inside the transaction, so a failure, even one at the very end, leaves
  // the caller's response untouched.
  MMIndexCacheResp added;
  std::string error;
  // The pool, its cache, their settings and the reading back of the rows
  // are one change: all of it, or nothing when any step fails.
  const int code = mm::idx::inOneTransaction(
      "KVMMDBIdxInfo::addPoolAndCache",
      [&] {
        // Both ids are set by the first step and used by all later ones, so that step has to come
        // first. From there on c carries the first failure: once it is not 0 the remaining steps
        // are skipped and the lambda returns it.
        int poolId = 0;
        int cacheId = 0;
        int c = idx.addIndexPoolAndCache(request.pool.poolName, request.cache.cacheName, kRegularCache, poolId,
                                         cacheId);
        // Sharing is only ever switched on here; a request with isShared 0 skips the step and
        // leaves the pool as it was created.
        if (c == 0 && request.pool.isShared != 0) c = idx.setIndexPoolShared(poolId, true);
        IDXPoolDB pools(m_debug);
        if (c == 0) c = pools.setNumberOfAgeingDays(poolId, request.pool.retentionDays);
        IDXCacheDB caches(m_debug);
        if (c == 0) c = caches.setAgeingDiskSpacePercentage(cacheId, request.cache.cleanupPercent);
        // The response shows the rows as stored.
        if (c == 0) c = idx.getIndexPoolInfo(poolId, added.pool);
        if (c == 0) c = idx.getIndexCacheInfoForMA(cacheId, 0, added.cache);
        return c;
      },
      error);
  if (code != 0) {
    m_debug.Error("KVMMDBIdxInfo::addPoolAndCache", "No index pool and cache added: %d %s", code,
                  error.c_str());
    return code;
  }
  response.pool = added.pool;
  response.cache = added.cache;
  return 0;
}

int KVMMDBIdxInfo::addAccessPath(const MMIndexCacheReq& request, MMIndexCacheResp& response) {
  const MMIndexAccessInfo& path = request.accessPath;
  IdxAccessPath_t row;
  std::string error;
  // The path and the reading back of its row are one change.
  const int code = mm::idx::inOneTransaction(
      "KVMMDBIdxInfo::addAccessPath",
      [&] {
        KVMMIdxInfo idx(1);
        int accessPathId = 0;
        int c = idx.addAccessPathToIndexCache(path.cacheId, 0, path.clientId, path.path, path.userName,
                                              path.password, path.enabled, accessPathId);
        IDXAccessPathDB paths(m_debug);
        // Reads the new row by the id just handed out, within the same transaction, so a failed
        // read back also undoes the insert.
        if (c == 0) c = paths.getInfo(accessPathId, row);
        return c;
      },
      error);
  if (code != 0) {
    m_debug.Error("KVMMDBIdxInfo::addAccessPath", "No access path added to index cache [%d]: %d %s", path.cacheId,
                  code, error.c_str());
    return code;
  }
  // The row was filled inside the transaction but is converted only here, after the failure
  // return, so response changes on success alone.
  response.accessPath = mm::idx::accessInfo(row);
  return 0;
}

int KVMMDBIdxInfo::isCatalogServerConfiguredforMA(int clientId, bool& configured, bool& isCatalogServer) {
  // Both answers are cleared first, so the early returns below, for a client without a path as
  // well as for errors, leave them false.
  configured = false;
  isCatalogServer = false;
  IDXAccessPathDB paths(m_debug);
  IdxAccessPath_t path;
  int code = paths.getInfoByHostForRegIdxCache(clientId, path);
  // A client without a regular access path is a normal answer, not an error. The same code from
  // the cache lookup below is returned as a failure, because there a path names a cache that has
  // no row.
  if (code == mm::db::kNoData) return 0;
  if (code != 0) return code;
  IDXCacheDB caches(m_debug);
  IdxCache_t cache;
  if ((code = caches.getInfo(path.IdxCacheId, cache)) != 0) return code;
  configured = cache.CatalogServerClientId > 0;
  // Testing configured first keeps a client id of 0 from matching a cache whose server id is 0.
  // For client 12, server id 12 sets both answers, 30 sets only configured, and 0 sets neither.
  isCatalogServer = configured && cache.CatalogServerClientId == clientId;
  return 0;
}
