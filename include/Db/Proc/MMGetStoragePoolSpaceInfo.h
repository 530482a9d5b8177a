// Binding of the procedure MMGetStoragePoolSpaceInfo: a storage pool's
// capacity, free space and size on disk in bytes, one row.  Inputs: the
// storage pool id and a flag (0 from the list, 1 from the details).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetStoragePoolSpaceInfo(PROC, COL, IN)  \
  PROC("MMGetStoragePoolSpaceInfo", "00010001000400090000") \
  COL(o_capacity, b)                                        \
  COL(o_freeSpace, b)                                       \
  COL(o_sizeOnDisk, b)                                      \
  IN(storagePoolId, i)                                      \
  IN(flag, i)

MM_PROC_FAMILY(MMGetStoragePoolSpaceInfo)
