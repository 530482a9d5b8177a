// IDXCacheDB: the index caches (table IdxCache) read and written as
// IdxCache_t rows, one cache by id or name, or lists of caches.
//
// Results (MMBaseDB.h): 0; 100 when no cache has the id or name, or when a
// set or remove changed no row; another code on a database error.
// Transactions: every statement runs on the thread's open transaction when
// there is one (TRAN, once started, is that transaction), else in autocommit.
// Ownership: a list it returns is the caller's, freed with DeleteList; lists
// are in IdxCacheId order, and an empty list (null, count 0) is a success.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"
#include "platform/mmdb/IdxCacheRow.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class IDXCacheDB : public MMBaseDB {
 public:
  explicit IDXCacheDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The cache CACHEID into ROW (ROW untouched when there is none).
  int getInfo(int cacheId, IdxCache_t& row, DBtran* tran = nullptr);
  // The cache whose description is NAME, compared without regard to case;
  // the lowest id when several share it.  ROW untouched when there is none,
  // so a new record keeps id 0.  A null NAME is the empty name.
  int getInfoFromCacheName(const char* name, IdxCache_t& row, DBtran* tran = nullptr);
  // Writes ROW as a new cache (its IdxCacheId is not read, its description
  // is cut to the record's width) and sets NEWID and ROW.IdxCacheId to the
  // new id.
  int addIDXCache(IdxCache_t& row, int& newId, DBtran* tran = nullptr);
  // Removes the cache row CACHEID only (its access paths are not touched).
  int removeIDXCache(int cacheId, DBtran* tran = nullptr);

  // The caches whose catalog server is the client CLIENTID.
  int getListOfCatalogServersForCluster(int clientId, IdxCache_t*& list, int& count, DBtran* tran = nullptr);
  // The caches of the pool POOLID.
  int getListOfIndexCacheForPool(int poolId, IdxCache_t*& list, int& count, DBtran* tran = nullptr);
  static void DeleteList(IdxCache_t*& list);

  // INUSE: some cache has the description NAME (without regard to case).
  int isCacheNameInUse(const char* name, bool& inUse, DBtran* tran = nullptr);

  // Setters of one cache.
  int setCacheName(int cacheId, const char* name, DBtran* tran = nullptr);
  int setAgeingDiskSpacePercentage(int cacheId, int percent, DBtran* tran = nullptr);
  int setFreeSpaceThresholdMB(int cacheId, int megabytes, DBtran* tran = nullptr);
  int setFreeSpaceWarningThresholdMB(int cacheId, int megabytes, DBtran* tran = nullptr);
  int setLastUpdateTime(int cacheId, int seconds, DBtran* tran = nullptr);
  int setCacheEnabled(int cacheId, bool enabled, DBtran* tran = nullptr);
  // Online clears the offline reason; offline keeps REASON.
  int setCacheOnlineState(int cacheId, bool online, int reason, DBtran* tran = nullptr);

 private:
  int readOne(const char* tag, const std::string& where, const std::vector<mm::db::SqlValue>& params,
              IdxCache_t& row, const std::string& what);
  int readList(const char* tag, const std::string& where, int key, IdxCache_t*& list, int& count,
               const std::string& what);
  int update(const char* tag, const char* setList, int cacheId, const std::vector<mm::db::SqlValue>& values);
};
