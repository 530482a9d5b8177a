// Binding of the procedure MMS2GetResourceView: the drives of a library with
// the medium, job, reservation and storage policy of each, one row per drive
// and job, the rows of one drive together.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetResourceView(PROC, COL, IN)  \
  PROC("MMS2GetResourceView", "00010002029400020000") \
  COL(o_mediaId, i)                                   \
  COL(o_MediaBarCode, sN<256>)                        \
  COL(o_UniqueId, sN<256>)                            \
  COL(o_driveId, i)                                   \
  COL(o_driveName, sN<256>)                           \
  COL(o_driveStatus, i)                               \
  COL(o_MMHostId, i)                                  \
  COL(o_clientId, i)                                  \
  COL(o_clientName, sN<256>)                          \
  COL(o_netHostName, sN<256>)                         \
  COL(o_drivePoolId, i)                               \
  COL(o_masterPoolId, i)                              \
  COL(o_JobId, b)                                     \
  COL(o_Priority, i)                                  \
  COL(o_InUse, i)                                     \
  COL(o_DriveMountStatus, i)                          \
  COL(o_ReserveBitMask, i)                            \
  COL(o_ReleaseTime, i)                               \
  COL(o_DriveNumber, i)                               \
  COL(o_LogicalRelease, i)                            \
  COL(o_OpPhase, i)                                   \
  COL(o_StoragePolicyId, i)                           \
  COL(o_StoragePolicyName, uN<1021>)                  \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetResourceView)
