// Binding of the procedure MMGetGSPStoragePools: the storage pools of global
// storage policies that a user may see, with their type flags, retention,
// dependent copies and library type, one row each.  Inputs: the user's id
// and a storage pool id (0 for every pool).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetGSPStoragePools(PROC, COL, IN)  \
  PROC("MMGetGSPStoragePools", "00010001000200120000") \
  COL(o_StoragePoolId, i)                              \
  COL(o_StoragePoolName, uN<577>)                      \
  COL(o_StoragePoolType, b)                            \
  COL(o_RetentionDays, i)                              \
  COL(o_RetentionCycles, i)                            \
  COL(o_NumberOfDependentCopies, i)                    \
  COL(o_libraryTypeId, i)                              \
  IN(userId, i)                                        \
  IN(storagePoolId, i)

MM_PROC_FAMILY(MMGetGSPStoragePools)
