// Binding of the procedure MMGetStoragePools: the storage pools that a user
// may see with their type, deduplication store, client group, library, media
// agent and controller counts, offline reasons and status, one row each.
// Inputs: the user's id, a pool name (empty for every pool), three filters
// (pool type, storage kind, library sub-type; 0 for any) and a library id
// (0 for every library).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetStoragePools(PROC, COL, IN)  \
  PROC("MMGetStoragePools", "00010001000200230000") \
  COL(o_StoragePoolId, i)                           \
  COL(o_StoragePoolName, sN<511>)                   \
  COL(o_StoragePoolType, i)                         \
  COL(o_SIDBStoreId, i)                             \
  COL(o_ClientGroupName, sN<1025>)                  \
  COL(o_Libraries, sN<1025>)                        \
  COL(o_LibraryType, i)                             \
  COL(o_NumMediaAgents, i)                          \
  COL(o_TotalControllers, i)                        \
  COL(o_ActiveControllers, i)                       \
  COL(o_LibOfflineReason, i)                        \
  COL(o_MPOfflineReason, i)                         \
  COL(o_MAOfflineReason, i)                         \
  COL(o_MountPathType, i)                           \
  COL(o_StatusCode, i)                              \
  COL(o_deviceTypeId, i)                            \
  COL(o_LibrarySubType, i)                          \
  IN(userId, i)                                     \
  IN(storagePoolName, n)                            \
  IN(storagePoolType, i)                            \
  IN(storageKind, i)                                \
  IN(librarySubType, i)                             \
  IN(libraryId, i)

MM_PROC_FAMILY(MMGetStoragePools)
