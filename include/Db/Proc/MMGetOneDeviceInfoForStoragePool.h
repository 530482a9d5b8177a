// Binding of the procedure MMGetOneDeviceInfoForStoragePool: the paths
// through which media agents reach the storage of a storage pool, one row
// per device controller (its state, media agent, path, user name, access
// flags, device, and the library and mount path of the device).  Inputs:
// the user's id, the storage pool id and a third value that every caller
// passes as 0.
#pragma once

#include "Db/CallFamily.h"
#include "Db/Proc/MMS2GetDevicePathsForMountPath.h"

#define MM_FAMILY_MMGetOneDeviceInfoForStoragePool(PROC, COL, IN)  \
  PROC("MMGetOneDeviceInfoForStoragePool", "00010001000200090000") \
  MM_DEVICE_CONTROLLER_PATH_COLUMNS(COL)                           \
  COL(libraryId, i)                                                \
  COL(libraryAliasName, uN<1021>)                                  \
  COL(mountPathId, i)                                              \
  COL(mountPathName, sN<4097>)                                     \
  COL(MADisplayName, uN<1021>)                                     \
  IN(userId, i)                                                    \
  IN(storagePoolId, i)                                             \
  IN(third, i)

MM_PROC_FAMILY(MMGetOneDeviceInfoForStoragePool)
