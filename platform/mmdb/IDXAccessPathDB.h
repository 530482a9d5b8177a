// IDXAccessPathDB: the access paths of index caches and deduplication
// stores (table IdxAccessPath) read and written through the IdxAccessPath
// binding as IdxAccessPath_t rows.  A client's regular access path is one
// whose cache has IdxCacheType 1.  Password holds the prepared (encrypted)
// form only; this class never logs a row or a password.
//
// Results (MMBaseDB.h): 0; 100 when no access path matches, or when a
// remove or a write of the credentials changed no row; kErrNoRowChanged when
// another set or update changed no row; another code on a database error.
// Transactions: reads and updates join TRAN through the binding; every
// statement runs on the thread's open transaction when there is one, else in
// autocommit.
// Ownership: a list it returns is the caller's, freed with DeleteList; lists
// are in IdxAccessPathId order, and an empty list (null, count 0) is a
// success.  Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>

#include "Db/Tbl/IdxAccessPath.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class IDXAccessPathDB : public MMBaseDB {
 public:
  explicit IDXAccessPathDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The access path ACCESSPATHID into ROW (ROW untouched when there is none).
  int getInfo(int accessPathId, IdxAccessPath_t& row, DBtran* tran = nullptr);
  // The client's regular access path: the lowest IdxAccessPathId among the
  // client's paths to a cache of type 1 (a deduplication path, type 2, never).
  int getInfoByHostForRegIdxCache(int clientId, IdxAccessPath_t& row, DBtran* tran = nullptr);
  // Writes ROW as a new access path (IdxAccessPathId is not read) and sets
  // NEWID and ROW.IdxAccessPathId to the new id.
  int addIDXAccessPath(IdxAccessPath_t& row, int& newId, DBtran* tran = nullptr);

  // Lists: every path of the client; the client's paths to caches of
  // CACHETYPE; every path of the cache; the paths of the caches whose
  // catalog server is the client.
  int getListOfIndexPathForHost(int clientId, IdxAccessPath_t*& list, int& count, DBtran* tran = nullptr);
  int getListOfIndexPathForHostAndCacheType(int clientId, int cacheType, IdxAccessPath_t*& list, int& count,
                                            DBtran* tran = nullptr);
  int getListOfIndexPathForIndexCache(int cacheId, IdxAccessPath_t*& list, int& count, DBtran* tran = nullptr);
  int getListOfIndexPathPointingToCatalogServer(int clientId, IdxAccessPath_t*& list, int& count,
                                                DBtran* tran = nullptr);
  static void DeleteList(IdxAccessPath_t*& list);

  // Points the client's regular access path (as getInfoByHostForRegIdxCache
  // finds it) at the cache CACHEID.
  int updateIdxCacheIdforHost(int clientId, int cacheId, DBtran* tran = nullptr);
  int updateFlags(int accessPathId, int flags, DBtran* tran = nullptr);
  int setStagingCachePath(int accessPathId, const char* path, DBtran* tran = nullptr);
  int updateAccessPath(int accessPathId, const char* path, DBtran* tran = nullptr);
  int updateAccessPathHostId(int accessPathId, int clientId, DBtran* tran = nullptr);
  // Path, user name and password (the prepared form) together.
  int updateAccessPathAndCredentials(int accessPathId, const char* path, const char* userName, const char* password,
                                     DBtran* tran = nullptr);
  int setEnabled(int accessPathId, bool enabled, DBtran* tran = nullptr);
  // Online clears the offline reason; offline keeps REASON.
  int setOnlineState(int accessPathId, bool online, int reason, DBtran* tran = nullptr);
  int removeIDXAccessPath(int accessPathId, DBtran* tran = nullptr);
  // Removes every access path of the cache CACHEID; 0 also when it had none.
  int removeListOfIndexPathForIndexCache(int cacheId, DBtran* tran = nullptr);

  // The local retention and free-space values of the access path
  // ACCESSPATHID of the cache CACHEID: AgeingNoOfDays,
  // AgeingPercentDiskspace, DiskFreeThresholdMB, DiskFreeWarningThreshholdMB.
  int setLocalNumberOfAgeingDays(int cacheId, int accessPathId, int days, DBtran* tran = nullptr);
  int setLocalAgeingDiskSpacePercentage(int cacheId, int accessPathId, int percent, DBtran* tran = nullptr);
  int setLocalFreeSpaceThresholdMB(int cacheId, int accessPathId, int megabytes, DBtran* tran = nullptr);
  int setLocalFreeSpaceWarningThresholdMB(int cacheId, int accessPathId, int megabytes, DBtran* tran = nullptr);

 private:
  int readOne(IdxAccessPath& table, const char* tag, IdxAccessPath_t& row, const std::string& what);
  int readList(IdxAccessPath& table, const char* tag, IdxAccessPath_t*& list, int& count, const std::string& what);
  // Runs TABLE's update (its where clause set) and keeps the result.
  int updated(IdxAccessPath& table, int code, const char* tag, const std::string& what);
};
