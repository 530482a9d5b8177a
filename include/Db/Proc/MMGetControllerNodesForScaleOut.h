// Binding of the procedure MMGetControllerNodesForScaleOut: the nodes of a
// scale-out storage pool, one row each.  Input: the storage pool's name.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetControllerNodesForScaleOut(PROC, COL, IN)  \
  PROC("MMGetControllerNodesForScaleOut", "00d:0000000000000000") \
  COL(clientId, i)                                                \
  COL(isDDBDiskConfigured, i)                                     \
  COL(isNewlyAdded, i)                                            \
  IN(storagePoolName, n)

MM_PROC_FAMILY(MMGetControllerNodesForScaleOut)
