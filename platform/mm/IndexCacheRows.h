// What the index cache object classes share: the records of
// MMIndexCacheRecords.h filled from the rows of IdxPool, IdxCache and
// IdxAccessPath, and the one transaction that a write of several rows runs in.
//
// Thread-safety: stateless; the transaction is the calling thread's.
#pragma once

#include <functional>
#include <string>

#include "Db/Tbl/IdxAccessPath.h"
#include "platform/mm/MMIndexCacheRecords.h"
#include "platform/mmdb/IdxCacheRow.h"
#include "platform/mmdb/IdxPoolRow.h"

namespace mm::idx {

// Texts are cut to the record's widths.  A pool is always reported enabled.
MMIndexPoolInfo poolInfo(const IdxPool_t& row);
MMIndexCacheInfo cacheInfo(const IdxCache_t& row);
MMIndexAccessInfo accessInfo(const IdxAccessPath_t& row);

// Runs STEPS in one transaction of its own, a savepoint when the thread
// already has a transaction open (so the caller's transaction decides last):
// kept when STEPS returns 0, undone otherwise, so no row of a failed call
// stays.  Returns the code of STEPS, or of starting or committing (ERROR
// then holds the text).
int inOneTransaction(const char* name, const std::function<int()>& steps, std::string& error);

}  // namespace mm::idx
