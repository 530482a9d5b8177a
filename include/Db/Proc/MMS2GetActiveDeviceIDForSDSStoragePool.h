// Binding of the procedure MMS2GetActiveDeviceIDForSDSStoragePool: the
// active device of a scale-out storage pool, one row.  Input: the storage
// pool id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetActiveDeviceIDForSDSStoragePool(PROC, COL, IN)  \
  PROC("MMS2GetActiveDeviceIDForSDSStoragePool", "00010001000200010000") \
  COL(o_DeviceId, i)                                                     \
  IN(storagePoolId, i)

MM_PROC_FAMILY(MMS2GetActiveDeviceIDForSDSStoragePool)
