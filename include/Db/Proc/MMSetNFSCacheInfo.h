// Binding of the procedure MMSetNFSCacheInfo: stores a known media agent's
// NFS cache settings (MMNFSCache) and returns one row: o_CacheDirectoryChanged
// 1 when the stored directory changed (a new cache with a directory
// included), else 0 (also for an unknown client, for which nothing is
// stored).  Inputs: the client id, the enabled switch, the cache directory,
// the prune high-water mark, the cache flags.  Callers run it on their
// transaction.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSetNFSCacheInfo(PROC, COL, IN)  \
  PROC("MMSetNFSCacheInfo", "00010001000200060000") \
  COL(o_CacheDirectoryChanged, i)                   \
  IN(clientId, i)                                   \
  IN(enable, i)                                     \
  IN(cacheDirectory, s)                             \
  IN(pruneHighWaterMark, i)                         \
  IN(cacheFlags, i)

MM_PROC_FAMILY(MMSetNFSCacheInfo)
