// KVMMIdxSIDBStoreInfo: the media manager object of deduplication stores:
// which partitions of a store (or of the stores a copy writes to) are
// corrupted and need a reconstruction.
//
// A partition is corrupted when it is marked for recovery (Status 1) or its
// validation failed (flags bit 0x400000).  The stores of a copy are the
// unsealed ones (SealedTime 0) linked to it (archCopySIDBStore).  A list is
// in (store id, partition id) order.
//
// Results: 0 with the list; -1 otherwise, ERROR a media manager error code:
// kErrReconstructionPending (482) while a reconstruction job of such a store
// has not ended (MMMiscDB::isReconstructionRunningForStore), or
// kErrDatabaseRead (64) when the rows cannot be read (its text and code are
// kept for GetLastError too).
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include <vector>

#include "platform/mm/KVMMbase.h"

// One corrupted partition: its store and its id.
struct MMIdxSIDBSubStoreInfo {
  int SIDBStoreId = 0;
  int SubStoreId = 0;
};

class KVMMIdxSIDBStoreInfo : public KVMMbase {
 public:
  // The int argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMIdxSIDBStoreInfo(int) {}

  static constexpr int kErrDatabaseRead = 64;
  static constexpr int kErrReconstructionPending = 482;

  int getCorruptedSubStoreListForCopy(int copyId, std::vector<MMIdxSIDBSubStoreInfo>& list, int& error);
  int getCorruptedSubStoreListForSIDBStore(int storeId, std::vector<MMIdxSIDBSubStoreInfo>& list, int& error);

 private:
  // The corrupted partitions of the stores STORES selects (an SQL text
  // giving store ids from ?1 = ID).
  int corrupted(const char* stores, int id, const std::string& what, std::vector<MMIdxSIDBSubStoreInfo>& list,
                int& error);
};
