// KVMMIdxInfo: the index cache object: index pools, their caches and the
// access paths of hosts to them, read as the records of
// MMIndexCacheRecords.h and changed one call at a time.
//
// Results: 0 on success; otherwise the data-access code (100 when the pool,
// cache or access path does not exist or a change changed no row), with
// GetLastError giving it and its text.  A call writing several rows
// (addIndexPoolAndCache, deleteIndexCache, deleteIndexPool) writes them in
// one transaction: all of them or none.  Every call runs on the thread's
// open transaction when there is one, else on its own.
// Passwords are taken and stored in their prepared (encrypted) form and are
// never logged.
// Ownership: lists it returns are the caller's, freed with
// freeIndexCacheList or freeExtendedIndexAPInfoList.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <functional>

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMIndexCacheRecords.h"
#include "platform/mmdb/MMDebug.h"

class KVMMIdxInfo : public KVMMbase {
 public:
  // The argument is the object's mode; there is one (1) and it is not read.
  explicit KVMMIdxInfo(int mode = 1);

  // The pools of the client's access paths to caches of CACHETYPE (1 the
  // regular caches), each with those caches and, under each cache, only this
  // client's access paths; pools, caches and paths in id order.  A client
  // without such paths gets an empty list (null, count 0).
  int getIndexCacheListByClientId(int clientId, int cacheType, MMIndexPoolCompInfo*& list, int& count);
  static void freeIndexCacheList(MMIndexPoolCompInfo*& list);

  // The cache CACHEID; keeps its pool's retention days for
  // getIndexRetentionDaysForMA.  CLIENTID is not read.
  int getIndexCacheInfoForMA(int cacheId, int clientId, MMIndexCacheInfo& info);
  // The retention days of the pool of the cache last read by
  // getIndexCacheInfoForMA; 0 before any read.
  int getIndexRetentionDaysForMA() const { return m_retentionDays; }
  int getIndexPoolInfo(int poolId, MMIndexPoolInfo& info);
  // Every access path of the cache, with its host's client name (empty when
  // the client row is missing), in id order.
  int getIndexAccessPathsForIndexCache(int cacheId, MMExtendedIndexAccessInfo*& list, int& count);
  static void freeExtendedIndexAPInfoList(MMExtendedIndexAccessInfo*& list);

  // A new pool (not shared) and in it a new enabled, online cache of
  // CACHETYPE (1 regular, 2 a deduplication database) without a catalog
  // server; names null are empty.  POOLID and CACHEID are set on success only.
  int addIndexPoolAndCache(const char* poolName, const char* cacheName, int cacheType, int& poolId, int& cacheId);
  // A new online access path of CLIENTID to the existing cache CACHEID;
  // TIMESTAMP is the path's local index timestamp.  ACCESSPATHID is set on
  // success only.
  int addAccessPathToIndexCache(int cacheId, int priority, int clientId, const char* path, const char* userName,
                                const char* password, int enabled, int& accessPathId, long long timestamp = 0);
  // The access path ACCESSPATHID into INFO (its password in the prepared
  // form); 100 when it has no row.
  int getIndexAccessPathInfo(int accessPathId, MMIndexAccessInfo& info);
  // Path, user name and password of the access path together.
  int updateIndexCacheAccessPath(int accessPathId, const char* path, const char* userName, const char* password);
  // Takes the access path out of its cache: the path's row is removed.
  int deconfigureAccessPath(int accessPathId);
  // Removes the cache with every access path to it; removes the pool with
  // its caches and their access paths.  The flag is not read.
  int deleteIndexCache(int cacheId, bool flag);
  int deleteIndexPool(int poolId, bool flag);

  int setIndexCacheName(int cacheId, const char* name);
  int setIndexPoolName(int poolId, const char* name);
  int setIndexPoolShared(int poolId, bool shared);
  // The pool's ageing days and the cache's ageing disk-space percentage.
  int setIndexPoolAgeingDays(int poolId, int days);
  int setIndexCacheAgeingDiskSpacePercentage(int cacheId, int percent);
  int setIndexCacheEnableDisable(int cacheId, bool enabled);
  int setIndexCacheAccessEnableDisable(int accessPathId, bool enabled);
  // Online clears the offline reason; offline keeps REASON.
  int setIndexCacheAccessOnlineOffline(int accessPathId, bool online, int reason);
  int setIndexCacheOnlineOffline(int cacheId, bool online, int reason);

 private:
  // Keeps the result of a data-access object's call (its text on failure).
  template <class Object>
  int result(int code, const Object& object) {
    return setLastError(code, object.getErrorText());
  }
  // Runs STEPS in one transaction (mm::idx::inOneTransaction) and keeps
  // its result: a failed step has kept its own.
  int inTransaction(const char* name, const std::function<int()>& steps);
  int removeCacheAndPaths(int cacheId);

  MMDebug m_debug;
  int m_retentionDays = 0;
};
