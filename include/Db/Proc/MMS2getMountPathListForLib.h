// Binding of the procedure MMS2getMountPathListForLib: the mount paths of a
// library, one row per mount path and media agent that reaches it, the rows
// of one mount path one after the other.  Input: the library id.
//
// MM_MOUNT_PATH_LIST_COLUMNS is also the row of MMS2getMountPathListForLibAndMA,
// which returns the same columns for one media agent.
#pragma once

#include "Db/CallFamily.h"

#define MM_MOUNT_PATH_LIST_COLUMNS(COL) \
  COL(o_mountPathId, i)                 \
  COL(o_mountPathName, uN<4097>)        \
  COL(o_baseFolder, uN<4097>)           \
  COL(o_isEnabled, i)                   \
  COL(o_isOffline, i)                   \
  COL(o_offlineReason, i)               \
  COL(o_freeBytesMB, b)                 \
  COL(o_mountPathType, i)               \
  COL(o_mediaId, i)                     \
  COL(o_clientId, i)                    \
  COL(o_clientName, sN<256>)            \
  COL(o_net_HostName, sN<256>)          \
  COL(o_InUse, i)                       \
  COL(o_jobId, b)                       \
  COL(o_Priority, i)                    \
  COL(o_ReserveBitMask, i)              \
  COL(o_ReleaseTime, i)                 \
  COL(o_LogicalRelease, i)              \
  COL(o_totalSpaceMB, b)                \
  COL(o_driveId, i)                     \
  COL(o_deviceTypeId, i)                \
  COL(o_reseveSpaceInMB, i)             \
  COL(o_maxDataToWriteInMB, i)          \
  COL(o_MPUsedForLogCaching, i)

#define MM_FAMILY_MMS2getMountPathListForLib(PROC, COL, IN)  \
  PROC("MMS2getMountPathListForLib", "00010012019000070000") \
  MM_MOUNT_PATH_LIST_COLUMNS(COL)                            \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2getMountPathListForLib)
