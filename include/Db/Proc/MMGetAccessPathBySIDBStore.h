// Binding of the procedure MMGetAccessPathBySIDBStore: the index access paths
// of a deduplication store's substores, one row per access path, in access
// path id order; a store without access paths gives no row.  The stored
// password is never returned (o_password is empty).
// Input: store id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetAccessPathBySIDBStore(PROC, COL, IN)  \
  PROC("MMGetAccessPathBySIDBStore", "00010002020800020000") \
  COL(o_idxAccessPathId, i)                                  \
  COL(o_idxCacheId, i)                                       \
  COL(o_clientId, i)                                         \
  COL(o_clientName, sN<256>)                                 \
  COL(o_path, sN<256>)                                       \
  COL(o_userName, sN<256>)                                   \
  COL(o_password, sN<256>)                                   \
  COL(o_enabled, i)                                          \
  COL(o_softState, i)                                        \
  COL(o_offlineReason, i)                                    \
  COL(o_priority, i)                                         \
  IN(storeId, i)

MM_PROC_FAMILY(MMGetAccessPathBySIDBStore)
