// Binding of the procedure MMGetNFSCacheInfo: a media agent's NFS cache
// (MMNFSCache), one row or none: enabled switch, directory, total, cache and
// free space, prune high-water mark, offline reason, soft state and flags.
// Input: the media agent's client id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetNFSCacheInfo(PROC, COL, IN)  \
  PROC("MMGetNFSCacheInfo", "00010001000200030000") \
  COL(o_enableNFSCache, i)                          \
  COL(o_cacheDirectory, sN<1025>)                   \
  COL(o_totalSpace, b)                              \
  COL(o_cacheSpace, b)                              \
  COL(o_freeSpace, b)                               \
  COL(o_pruneHighWaterMark, i)                      \
  COL(o_offlineReason, i)                           \
  COL(o_cacheSoftState, i)                          \
  COL(o_cacheFlags, i)                              \
  IN(clientId, i)

MM_PROC_FAMILY(MMGetNFSCacheInfo)
