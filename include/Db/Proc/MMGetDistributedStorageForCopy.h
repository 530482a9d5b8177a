// Binding of the procedure MMGetDistributedStorageForCopy: the distributed
// storage that holds a copy's data, with the mount path it backs, one row
// each (callers read the first).  Input: the copy id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDistributedStorageForCopy(PROC, COL, IN)  \
  PROC("MMGetDistributedStorageForCopy", "00010001000200010000") \
  COL(o_MountPathId, i)                                          \
  COL(o_DistributedStorageId, i)                                 \
  IN(copyId, i)

MM_PROC_FAMILY(MMGetDistributedStorageForCopy)
