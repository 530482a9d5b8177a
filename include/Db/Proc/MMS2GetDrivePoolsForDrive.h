// Binding of the procedure MMS2GetDrivePoolsForDrive: the drive pools of one
// drive, each with the media agent of the pool.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDrivePoolsForDrive(PROC, COL, IN)  \
  PROC("MMS2GetDrivePoolsForDrive", "00010003000200030000") \
  COL(drivePoolId, i)                                       \
  COL(drivePoolName, uN<1021>)                              \
  COL(mediaAgentId, i)                                      \
  COL(mediaAgentName, sN<511>)                              \
  COL(mediaAgentDisplayName, uN<1021>)                      \
  IN(driveId, i)

MM_PROC_FAMILY(MMS2GetDrivePoolsForDrive)
