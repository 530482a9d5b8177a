// Binding of the procedure MMRemoveDDBSubStore: removes one partition of a
// deduplication store, and its access path and index cache when nothing
// else uses them.  One row: (0, "") or an error code and text for a
// partition that does not exist.
// Inputs: store id, partition id, and a third input callers pass as 0
// (accepted, selects nothing).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMRemoveDDBSubStore(PROC, COL, IN) \
  PROC("MMRemoveDDBSubStore", "v1.8.12.2.68.1")      \
  COL(o_errorCode, i)                                \
  COL(o_errorString, sN<513>)                        \
  IN(storeId, i)                                     \
  IN(subStoreId, i)                                  \
  IN(third, i)

MM_PROC_FAMILY(MMRemoveDDBSubStore)
