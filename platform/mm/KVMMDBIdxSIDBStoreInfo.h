// KVMMDBIdxSIDBStoreInfo: the media manager database interface of
// deduplication stores (offline reasons of partitions, the partitions a
// reconstruction job works on).  Members are added by the handlers that call
// them.
//
// Results: 0 on success; another code on failure, kept with its text
// (MMS2BaseError: getErrorCode, getDBError, getLastError).
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <string>
#include <vector>

#include "platform/mm/KVMMDBbase.h"

struct MMGetSIDBStoreAndSubStoreInfo_t;

class KVMMDBIdxSIDBStoreInfo : public KVMMDBbase {
 public:
  KVMMDBIdxSIDBStoreInfo() = default;

  // Why the partition of ROW (a row of MMGetSIDBStoreAndSubStoreInfo) is
  // offline, in LOCALE, into TEXT.  A partition is served by its media agent
  // (the client columns), its index cache and its access path; each of the
  // three that is disabled or not in soft state 1 adds the text of its own
  // offline reason code, in that order, joined by "; ".  A part whose code
  // has no text adds "Offline" (0x4000000c), and so does a partition none of
  // whose parts is offline (one marked for recovery, status 1).  Reads
  // nothing; returns 0.
  int getOfflineReasonFromSubStoreInfo(const MMGetSIDBStoreAndSubStoreInfo_t& row, std::string& text,
                                       int locale = 0);

  // The partitions the deduplication database job JOBID works on (its job
  // options), ascending, into PARTITIONS: 0, or the read's code.
  int getCorruptedSubStoreListFromTM(long long jobId, std::vector<int>& partitions);
};
