// Binding of the procedure MMGetDDBEnginesOnMountPath: the deduplication
// stores that keep data on a mount path (a volume of the store on it), one
// row per store in store id order, with the store's copy and storage policy
// (0 and empty when it has none) and the deduplication database's name.
// Input: the mount path id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDDBEnginesOnMountPath(PROC, COL, IN)  \
  PROC("MMGetDDBEnginesOnMountPath", "00010001008800030000") \
  COL(sidbStoreId, i)                                        \
  COL(sealedTime, i)                                         \
  COL(archGroupId, i)                                        \
  COL(archCopyId, i)                                         \
  COL(archGroupName, uN<1021>)                               \
  COL(archGroupCopyName, uN<1021>)                           \
  COL(ddbName, uN<1021>)                                     \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMGetDDBEnginesOnMountPath)
