// Binding of the procedure MMGetLibListForStoragePool: the libraries of a
// storage pool that a user may see, one row each (identity, type, state,
// vendor and model, drive and slot counts, description, media agents,
// space, deduplication store).  Inputs: the user's id, the storage pool id
// and a third value that every caller passes as 0.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetLibListForStoragePool(PROC, COL, IN)  \
  PROC("MMGetLibListForStoragePool", "00010001000200120000") \
  COL(LibraryId, i)                                          \
  COL(AliasName, uN<1021>)                                   \
  COL(LibraryTypeId, i)                                      \
  COL(libraryVTLType, i)                                     \
  COL(librarySoftState, i)                                   \
  COL(libraryEnabled, i)                                     \
  COL(libraryBroken, i)                                      \
  COL(barcodeReaderPresent, i)                               \
  COL(libraryVendor, sN<256>)                                \
  COL(libraryModel, sN<256>)                                 \
  COL(libraryAttribute, i)                                   \
  COL(libraryExtendedAttributes, i)                          \
  COL(isConvertedToSited, i)                                 \
  COL(driveCount, i)                                         \
  COL(emptySlotCount, i)                                     \
  COL(libraryMediaTypeId, i)                                 \
  COL(description, u)                                        \
  COL(libHasSiloData, i)                                     \
  COL(Capabilities, b)                                       \
  COL(isOnline, i)                                           \
  COL(associatedMediaAgents, u)                              \
  COL(freeSpaceOnLib, b)                                     \
  COL(capacity, b)                                           \
  COL(SIDBStoreId, i)                                        \
  COL(privateData, sN<257>)                                  \
  COL(libraryVendorId, i)                                    \
  COL(associatedMediaAgentsDisplayName, u)                   \
  COL(isLibraryUsedForLogCaching, i)                         \
  IN(userId, i)                                              \
  IN(storagePoolId, i)                                       \
  IN(third, i)

MM_PROC_FAMILY(MMGetLibListForStoragePool)
