// Binding of the procedure MMGetMountPathDetails: the state, limits, storage
// device, device controller summary, readiness and credential of mount paths,
// one row each.  Inputs: a library id with mount path 0 (every mount path of
// the library), or library 0 with a mount path id (that mount path).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMountPathDetails(PROC, COL, IN)         \
  PROC("MMGetMountPathDetails", "00d:0000000000000000")        \
  COL(o_mountPathId, i)                                        \
  COL(o_libraryId, i)                                          \
  COL(o_isEnabled, i)                                          \
  COL(o_isOffline, i)                                          \
  COL(o_maxConcurrentWriters, i)                               \
  COL(o_mountPathTypeId, i)                                    \
  COL(o_attribute, i)                                          \
  COL(o_reserveSpaceMB, b)                                     \
  COL(o_maxDataToWriteMB, b)                                   \
  COL(o_deviceId, i)                                           \
  COL(o_deviceTypeId, i)                                       \
  COL(o_isDeviceEnabled, i)                                    \
  COL(o_isDeviceBroken, i)                                     \
  COL(o_totalSpaceMB, b)                                       \
  COL(o_freeSpaceMB, b)                                        \
  COL(o_isLibraryOnline, i)                                    \
  COL(o_isAnyDeviceControllerEnabled, i)                       \
  COL(o_isAnyDeviceControllerHasWriteAccess, i)                \
  COL(o_isAnyDeviceControllerHasWriteAccessAndEnabled, i)      \
  COL(o_isAnyDeviceControllerPowerManaged, i)                  \
  COL(o_isAnyDeviceControllerHasWriteAccessAndPowerManaged, i) \
  COL(o_isReady, i)                                            \
  COL(o_isReadyToWrite, i)                                     \
  COL(o_isDeviceControllerExists, i)                           \
  COL(o_credentialId, i)                                       \
  COL(o_credentialName, uN<1021>)                              \
  IN(libraryId, i)                                             \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMGetMountPathDetails)
