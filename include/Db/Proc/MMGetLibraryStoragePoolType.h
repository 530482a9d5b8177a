// Binding of the procedure MMGetLibraryStoragePoolType: the type of the
// storage pool that a library belongs to, one row.  Inputs: the user's id
// (0 from the internal callers) and the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetLibraryStoragePoolType(PROC, COL, IN)  \
  PROC("MMGetLibraryStoragePoolType", "00010001000400030000") \
  COL(o_StoragePoolType, i)                                   \
  IN(userId, i)                                               \
  IN(libraryId, i)

MM_PROC_FAMILY(MMGetLibraryStoragePoolType)
