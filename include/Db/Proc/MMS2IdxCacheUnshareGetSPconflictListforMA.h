// Binding of the procedure MMS2IdxCacheUnshareGetSPconflictListforMA: the
// storage policies for which a media agent is a failover candidate, which
// stand in the way of unsharing its index cache.
// Input: the media agent's client id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2IdxCacheUnshareGetSPconflictListforMA(PROC, COL, IN)  \
  PROC("MMS2IdxCacheUnshareGetSPconflictListforMA", "00010003005800020000") \
  COL(o_archiveGroupId, i)                                                  \
  COL(o_archiveGroupName, uN<1021>)                                         \
  IN(mediaAgentClientId, i)

MM_PROC_FAMILY(MMS2IdxCacheUnshareGetSPconflictListforMA)
