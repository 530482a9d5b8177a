// Binding of the procedure MMS2GetDevicePathsForMountPath: one row per device
// controller of a mount path's storage device, that is per media agent that
// reaches it, with the path, user name, access flags and credential of that
// path.  Input: the mount path id.
//
// deviceControllerUser is returned as stored and may carry a proxy password:
// rows of this family are never logged.
#pragma once

#include "Db/CallFamily.h"

// The columns of one device controller's path, as MMDeviceControllerPaths
// gives them (also the head of MMGetOneDeviceInfoForStoragePool's row).
#define MM_DEVICE_CONTROLLER_PATH_COLUMNS(COL) \
  COL(deviceControllerId, i)                   \
  COL(deviceControllerActive, i)               \
  COL(deviceControllerEnabled, i)              \
  COL(deviceAccessible, i)                     \
  COL(MAClientId, i)                           \
  COL(MAClientName, sN<256>)                   \
  COL(deviceControllerPath, sN<1025>)          \
  COL(deviceControllerUser, sN<1025>)          \
  COL(readWriteAccess, i)                      \
  COL(servicePack, i)                          \
  COL(dataServerPath, sN<1025>)                \
  COL(deviceId, i)

#define MM_FAMILY_MMS2GetDevicePathsForMountPath(PROC, COL, IN)  \
  PROC("MMS2GetDevicePathsForMountPath", "00010007000200100000") \
  MM_DEVICE_CONTROLLER_PATH_COLUMNS(COL)                         \
  COL(credentialId, i)                                           \
  COL(credentialName, uN<1021>)                                  \
  COL(MADisplayName, uN<1021>)                                   \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMS2GetDevicePathsForMountPath)
