// Binding of the procedure MMGetMediaAgentListForSIDB: the media agents that
// the user may see (a right on the media agent, or the administrator) and
// that may serve a deduplication store, one row per regular index cache path
// of each (one row with an empty path when it has none), ordered by client
// id and then path: one media agent may fill consecutive rows.  No row for
// user 0, for a domain other than the local Domion, or for a store id that
// names no store.  The row constructor clears all 511 bytes of
// o_displayName.
// Inputs: Domion id, store id (0: none yet), user id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMediaAgentListForSIDB(PROC, COL, IN)  \
  PROC("MMGetMediaAgentListForSIDB", "00010017000200080000") \
  COL(o_hostClientId, i)                                     \
  COL(o_hostName, sN<256>)                                   \
  COL(o_hostNetworkName, sN<256>)                            \
  COL(o_SystemOsVersion, sN<256>)                            \
  COL(o_SystemHardWare, sN<256>)                             \
  COL(o_SystemOsId, i)                                       \
  COL(o_isCentorServer, i)                                   \
  COL(o_isVirtualClient, i)                                  \
  COL(o_indexCachePath, sN<256>)                             \
  COL(o_releaseId, i)                                        \
  COL(o_byteOrder, sN<256>)                                  \
  COL(o_displayName, sN<511>)                                \
  COL(o_processorType, i)                                    \
  IN(domionId, i)                                            \
  IN(storeId, i)                                             \
  IN(userId, i)

MM_PROC_FAMILY(MMGetMediaAgentListForSIDB)
