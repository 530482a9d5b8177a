// Binding of the procedure MMGetLibListForStoragePool: the libraries of a
// storage pool that a user may see, one row each (identity, type, state,
// vendor and model, drive and slot counts, description, media agents,
// space, deduplication store).  Inputs: the user's id, the storage pool id
// and a third value that every caller passes as 0.
#pragma once

#include "Db/CallFamily.h"
#include "Db/Proc/MMS2getLibList.h"

#define MM_FAMILY_MMGetLibListForStoragePool(PROC, COL, IN)  \
  PROC("MMGetLibListForStoragePool", "00010001000200120000") \
  MM_LIBRARY_LIST_COLUMNS(COL)                               \
  COL(SIDBStoreId, i)                                        \
  COL(privateData, sN<257>)                                  \
  COL(libraryVendorId, i)                                    \
  COL(associatedMediaAgentsDisplayName, u)                   \
  COL(isLibraryUsedForLogCaching, i)                         \
  IN(userId, i)                                              \
  IN(storagePoolId, i)                                       \
  IN(third, i)

MM_PROC_FAMILY(MMGetLibListForStoragePool)
