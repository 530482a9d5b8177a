// Binding of the procedure MMS2getLibList: the libraries that the requesting
// user may see, of the library types a mask selects, one row each.  Inputs:
// the user's id and the mask (bit t selects library type t).
#pragma once

#include "Db/CallFamily.h"

// The head of a library list row: the library, its figures
// (MMLibraryListView) and the user's rights on it as Capabilities (also the
// head of MMGetLibListForStoragePool's row).
#define MM_LIBRARY_LIST_COLUMNS(COL) \
  COL(LibraryId, i)                  \
  COL(AliasName, uN<1021>)           \
  COL(LibraryTypeId, i)              \
  COL(libraryVTLType, i)             \
  COL(librarySoftState, i)           \
  COL(libraryEnabled, i)             \
  COL(libraryBroken, i)              \
  COL(barcodeReaderPresent, i)       \
  COL(libraryVendor, sN<256>)        \
  COL(libraryModel, sN<256>)         \
  COL(libraryAttribute, i)           \
  COL(libraryExtendedAttributes, i)  \
  COL(isConvertedToSited, i)         \
  COL(driveCount, i)                 \
  COL(emptySlotCount, i)             \
  COL(libraryMediaTypeId, i)         \
  COL(description, u)                \
  COL(libHasSiloData, i)             \
  COL(Capabilities, b)               \
  COL(isOnline, i)                   \
  COL(associatedMediaAgents, u)      \
  COL(freeSpaceOnLib, b)             \
  COL(capacity, b)

#define MM_FAMILY_MMS2getLibList(PROC, COL, IN)  \
  PROC("MMS2getLibList", "00010013000200180000") \
  MM_LIBRARY_LIST_COLUMNS(COL)                   \
  COL(privateData, sN<257>)                      \
  COL(libraryVendorId, i)                        \
  COL(poolType, i)                               \
  COL(associatedMediaAgentsDisplayName, u)       \
  COL(isLibraryUsedForLogCaching, i)             \
  IN(userId, i)                                  \
  IN(libraryTypeMask, i)

MM_PROC_FAMILY(MMS2getLibList)
