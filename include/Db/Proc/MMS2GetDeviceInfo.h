// Binding of the procedure MMS2GetDeviceInfo: the storage device of a mount
// path in one row (name, state, capacity, identity, file system, attributes).
// Inputs: the mount path id and its mount path type.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDeviceInfo(PROC, COL, IN)  \
  PROC("MMS2GetDeviceInfo", "00010005008800040000") \
  COL(o_DeviceAliasName, uN<1021>)                  \
  COL(o_IsDeviceEnabled, i)                         \
  COL(o_DeviceId, i)                                \
  COL(o_IsDeviceBroken, i)                          \
  COL(o_DeviceOfflineReason, i)                     \
  COL(o_TotalCapacity, b)                           \
  COL(o_FreeSpaceCapacity, b)                       \
  COL(o_UniqueId, sN<256>)                          \
  COL(o_UniqueIdType, i)                            \
  COL(o_LUN, i)                                     \
  COL(o_FSType, sN<256>)                            \
  COL(o_DeviceAttributes, i)                        \
  IN(mountPathId, i)                                \
  IN(mountPathType, i)

MM_PROC_FAMILY(MMS2GetDeviceInfo)
