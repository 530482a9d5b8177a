// IDXSIDBSubStoreDB: the partitions (substores) of deduplication stores
// (table IdxSIDBSubStore) read into and written from IdxSIDBSubStore_t, and
// how many of a store's partitions are offline.
//
// Store ids are unique across Domions in this database, so the Domion id
// that callers pass selects nothing (the rule of the store procedures too).
//
// Results (MMBaseDB.h): 0; 100 when the partition has no row, or when an
// update changed no row; another code on a database error, logged and kept
// with its text.  A list that finds nothing is a success: LIST null, COUNT
// 0.  Every statement runs on the thread's open transaction when there is
// one, else in autocommit.
// Ownership: a list it returns is the caller's, freed with DeleteList.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class IDXSIDBSubStoreDB : public MMBaseDB {
 public:
  // The columns updateSIDBSubStore writes, by mask bit.
  static constexpr int kUpdateClientId = 0x8;
  static constexpr int kUpdateIdxAccessPathId = 0x10;
  static constexpr int kUpdateIdxCacheId = 0x20;
  static constexpr int kUpdateFlags = 0x400;
  static constexpr int kUpdateReconLevelAndMemDbTimeStamp = 0x2000;
  static constexpr int kUpdateExtendedFlags = 0x2000000;
  static constexpr int kUpdateAll = kUpdateClientId | kUpdateIdxAccessPathId | kUpdateIdxCacheId | kUpdateFlags |
                                    kUpdateReconLevelAndMemDbTimeStamp | kUpdateExtendedFlags;

  // Partition flags: 0x40 marks a partition whose engine was suspended
  // (while its store's partitions were added to or moved), 0x400 one being
  // moved.
  static constexpr int kFlagSuspended = 0x40;
  static constexpr int kFlagBeingMoved = 0x400;
  // Partition extended flag: the partition's database is not compacted (the
  // engine sets it when records are left uncompacted, a compaction clears
  // it).  A new partition is compacted.
  static constexpr long long kExtFlagNotCompacted = 0x10;

  explicit IDXSIDBSubStoreDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The partition PARTITIONID of the store STOREID into ROW.
  int getInfo(int storeId, int partitionId, int domionId, IdxSIDBSubStore_t& row, DBtran* tran = nullptr);
  // The store's partitions in SubStoreId order.
  int getListBySIDBStoreId(int storeId, int domionId, IdxSIDBSubStore_t*& list, int& count, DBtran* tran = nullptr);
  // The partitions hosted by the media agent CLIENTID (IdxSIDBSubStore.ClientId),
  // and those whose access path is ACCESSPATHID, in SubStoreId order.
  int getListByHostClientId(int clientId, IdxSIDBSubStore_t*& list, int& count, DBtran* tran = nullptr);
  int getListByIdxAccessPathId(int accessPathId, IdxSIDBSubStore_t*& list, int& count, DBtran* tran = nullptr);
  static void DeleteList(IdxSIDBSubStore_t*& list);

  // Writes the columns MASK selects (the kUpdate bits) from ROW to the
  // partition (ROW.SIDBStoreId, ROW.SubStoreId).  A mask of no bit, or with a
  // bit that selects no column, is refused (kErrRefused) and writes nothing.
  int updateSIDBSubStore(const IdxSIDBSubStore_t& row, int mask, DBtran* tran = nullptr);

  // Sets (setSubStoreFlag) or clears (unsetSubStoreFlag) the bits FLAG in the
  // partition's flags, leaving its other bits as they are.
  int setSubStoreFlag(int storeId, int partitionId, int flag, DBtran* tran = nullptr);
  int unsetSubStoreFlag(int storeId, int partitionId, int flag, DBtran* tran = nullptr);
  // Sets the host (ClientId) of the partition to CLIENTID.
  int setHostClientId(int storeId, int partitionId, int clientId, DBtran* tran = nullptr);
  // Sets the flags of the partition to FLAGS (the whole word).
  int setFlagsForSIDBSubStore(int storeId, int partitionId, int flags, DBtran* tran = nullptr);
  // Sets Status to STATUS on each partition of PARTITIONIDS (1: marked for
  // recovery); 100 when one of them has no row (those before it keep their
  // new status: a caller that needs all or none holds a transaction).
  int updateSubStoreStatus(int status, const std::vector<int>& partitionIds, DBtran* tran = nullptr);
  // PATH: the folder of the access path of partition PARTITIONID.
  int getAccessPathForSubStore(int partitionId, std::string& path, DBtran* tran = nullptr);

  // Clears kFlagSuspended on the store's partitions that are not being moved
  // (kFlagBeingMoved clear).  0 also when none had it.
  int clearSuspendedFlagFromPartitionsNotBeingMoved(int storeId, DBtran* tran = nullptr);

  // ALLCOMPACTED: no partition of the store carries kExtFlagNotCompacted
  // (true for a store without partitions).
  int isAllPartitionsCompacted(int storeId, bool& allCompacted, DBtran* tran = nullptr);

  // COUNT: the store's partitions that are not fully online, those whose
  // index cache, access path or host is disabled or offline (the six state
  // columns of MMGetSIDBStoreAndSubStoreInfo are not all 1).
  int getOfflineSubStoreCount(int storeId, int& count, DBtran* tran = nullptr);
};
