// Binding of the procedure MMGetOneDeviceInfoForStoragePool: the paths
// through which media agents reach the storage of a storage pool, one row
// per device controller (its state, media agent, path, user name, access
// flags, device, and the library and mount path of the device).  Inputs:
// the user's id, the storage pool id and a third value that every caller
// passes as 0.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetOneDeviceInfoForStoragePool(PROC, COL, IN)  \
  PROC("MMGetOneDeviceInfoForStoragePool", "00010001000200090000") \
  COL(deviceControllerId, i)                                       \
  COL(deviceControllerActive, i)                                   \
  COL(deviceControllerEnabled, i)                                  \
  COL(deviceAccessible, i)                                         \
  COL(MAClientId, i)                                               \
  COL(MAClientName, sN<256>)                                       \
  COL(deviceControllerPath, sN<1025>)                              \
  COL(deviceControllerUser, sN<1025>)                              \
  COL(readWriteAccess, i)                                          \
  COL(servicePack, i)                                              \
  COL(dataServerPath, sN<1025>)                                    \
  COL(deviceId, i)                                                 \
  COL(libraryId, i)                                                \
  COL(libraryAliasName, uN<1021>)                                  \
  COL(mountPathId, i)                                              \
  COL(mountPathName, sN<4097>)                                     \
  COL(MADisplayName, uN<1021>)                                     \
  IN(userId, i)                                                    \
  IN(storagePoolId, i)                                             \
  IN(third, i)

MM_PROC_FAMILY(MMGetOneDeviceInfoForStoragePool)
