// Binding of the procedure MMGetMountPathListWC: the mount paths of a library
// for the XML views, one row each, with the jobs and media agent names of the
// mount path folded into two heap texts (null when there are none).  Input:
// the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMountPathListWC(PROC, COL, IN)  \
  PROC("MMGetMountPathListWC", "00010003000200080000") \
  COL(o_mountPathId, i)                                \
  COL(o_mountPathName, uN<4097>)                       \
  COL(o_mountPathType, i)                              \
  COL(o_deviceName, uN<4097>)                          \
  COL(o_deviceId, i)                                   \
  COL(o_isOnline, i)                                   \
  COL(o_jobIdList, s)                                  \
  COL(o_maNameList, s)                                 \
  COL(o_rpStoreId, i)                                  \
  COL(o_minspacePerRPStoreGB, i)                       \
  COL(o_maxspacePerRPStoreGB, i)                       \
  COL(o_MPUsedForLogCaching, i)                        \
  COL(o_MountPathOfflineReason, i)                     \
  COL(o_isDeviceOrControllersOffline, i)               \
  IN(libraryId, i)

MM_PROC_FAMILY(MMGetMountPathListWC)
