// Binding of the procedure MMCheckDDBOnlineStatus: one row for a deduplication
// store, o_dedupeFlags being the store's own flags (IdxSIDBStore.flags):
// bit 0x100000 set means the store itself is offline, whatever its
// substores' state.  No row when the store does not exist.
// Inputs: store id, copy id, Domion id (the last two select nothing).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMCheckDDBOnlineStatus(PROC, COL, IN)  \
  PROC("MMCheckDDBOnlineStatus", "00010001000200080000") \
  COL(o_StoreId, i)                                      \
  COL(o_dedupeFlags, i)                                  \
  IN(storeId, i)                                         \
  IN(copyId, i)                                          \
  IN(domionId, i)

MM_PROC_FAMILY(MMCheckDDBOnlineStatus)
