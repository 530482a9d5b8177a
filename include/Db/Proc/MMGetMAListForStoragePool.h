// Binding of the procedure MMGetMAListForStoragePool: the media agents of a
// storage pool with the state of their hosts and their roles in the pool
// (storage media agent, deduplication database media agent), one row each.
// Input: the storage pool id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMAListForStoragePool(PROC, COL, IN)  \
  PROC("MMGetMAListForStoragePool", "00d:0000000000000000") \
  COL(clientId, i)                                          \
  COL(displayName, sN<511>)                                 \
  COL(hostAttribute, i)                                     \
  COL(hostSoftState, i)                                     \
  COL(hostEnabled, i)                                       \
  COL(bStorageMA, i)                                        \
  COL(bDDBMA, i)                                            \
  IN(storagePoolId, i)

MM_PROC_FAMILY(MMGetMAListForStoragePool)
