// Binding of the procedure MMGetPlansForStoragePool: the plans that use a
// storage pool, one row each.  Input: the storage pool id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetPlansForStoragePool(PROC, COL, IN)  \
  PROC("MMGetPlansForStoragePool", "00010001000200080000") \
  COL(o_PlanId, i)                                         \
  COL(o_PlanName, uN<1021>)                                \
  IN(storagePoolId, i)

MM_PROC_FAMILY(MMGetPlansForStoragePool)
