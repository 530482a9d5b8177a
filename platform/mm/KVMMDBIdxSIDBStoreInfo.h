// KVMMDBIdxSIDBStoreInfo: the media manager database interface of
// deduplication stores (offline reasons of partitions, the partitions a
// reconstruction job works on).  Members are added by the handlers that call
// them.
//
// Results: 0 on success; another code on failure, kept with its text
// (MMS2BaseError: getErrorCode, getDBError, getLastError).
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class KVMMDBIdxSIDBStoreInfo : public KVMMDBbase {
 public:
  KVMMDBIdxSIDBStoreInfo() = default;
};
