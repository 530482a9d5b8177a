// Binding of the procedure MMS2CleanupStoreAndSubStoreInfo: removes what a
// failed store add left for a storage policy copy: the store the add
// created, when it never received a backup, with its partitions, links and
// the access paths and index caches that nothing else uses.  One row (0, "").
// Inputs: the copy id, the store id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2CleanupStoreAndSubStoreInfo(PROC, COL, IN)  \
  PROC("MMS2CleanupStoreAndSubStoreInfo", "00010004020800040000") \
  COL(o_errorCode, i)                                             \
  COL(o_errorStr, sN<256>)                                        \
  IN(copyId, i)                                                   \
  IN(storeId, i)

MM_PROC_FAMILY(MMS2CleanupStoreAndSubStoreInfo)
