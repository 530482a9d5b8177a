// Binding of the procedure MMS2GetDeviceControllerInfo: one row per device
// controller of a mount path's storage device (media agent, device,
// controller state, path, drive pool and writer limit).  Inputs: the mount
// path id and a mount path type.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDeviceControllerInfo(PROC, COL, IN)  \
  PROC("MMS2GetDeviceControllerInfo", "00010003019800020000") \
  COL(o_ClientId, i)                                          \
  COL(o_MMHostId, i)                                          \
  COL(o_ClientName, sN<256>)                                  \
  COL(o_DeviceId, i)                                          \
  COL(o_DeviceControllerId, i)                                \
  COL(o_IsDeviceControllerActive, i)                          \
  COL(o_SNRVolumeId, i)                                       \
  COL(o_IsDeviceControllerEnabled, i)                         \
  COL(o_IsDeviceAccessible, i)                                \
  COL(o_DeviceName, sN<256>)                                  \
  COL(o_Path, sN<256>)                                        \
  COL(o_drivePoolId, i)                                       \
  COL(o_maxWriters, i)                                        \
  IN(mountPathId, i)                                          \
  IN(mountPathType, i)

MM_PROC_FAMILY(MMS2GetDeviceControllerInfo)
