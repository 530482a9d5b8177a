// KVMMDBIdxInfo: the index cache service: requests of MMIndexCacheReq form
// answered in an MMIndexCacheResp, and whether a media agent's index cache
// has a catalog server.
//
// Request codes (MMIndexCacheReq::k*): 1 adds a pool (name, shared switch,
// retention days of the pool block) and in it an enabled, online regular
// cache (name and cleanup percent of the cache block), in one transaction;
// the response carries both blocks as stored, with the new ids.  3 adds an
// online access path (cache id, client id, path, user name, password,
// enabled of the access path block) to an existing cache; the response
// carries the block as stored, with the new id.  7 sets the retention days of the pool POOL.poolId;
// 11 the cleanup percent of the cache CACHE.cacheId.  18 reads the cache
// CACHE.cacheId into the response's cache block.  Any other code is refused
// (kErrRefused) and changes nothing.
// Results: 0, else the code of the step that failed (100 when a pool, cache
// or access path named does not exist), with one error line.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/mm/MMIndexCacheRecords.h"
#include "platform/mmdb/MMDebug.h"

class KVMMDBIdxInfo {
 public:
  KVMMDBIdxInfo() : m_debug("KVMMDBIdxInfo") {}
  KVMMDBIdxInfo(const KVMMDBIdxInfo&) = delete;
  KVMMDBIdxInfo& operator=(const KVMMDBIdxInfo&) = delete;

  // Serves REQUEST into RESPONSE (see above).  CLIENTID, the media agent on
  // whose behalf the request runs, is not read.
  int executeIndexCacheRequest(const MMIndexCacheReq& request, MMIndexCacheResp& response, int clientId);

  // CONFIGURED: the client's regular access path uses a cache with a catalog
  // server; ISCATALOGSERVER: that server is the client itself.  A client
  // without a regular access path is neither (result 0).
  int isCatalogServerConfiguredforMA(int clientId, bool& configured, bool& isCatalogServer);

 private:
  int addPoolAndCache(const MMIndexCacheReq& request, MMIndexCacheResp& response);
  int addAccessPath(const MMIndexCacheReq& request, MMIndexCacheResp& response);

  MMDebug m_debug;
};
