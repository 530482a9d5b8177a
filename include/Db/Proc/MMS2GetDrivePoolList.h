// Binding of the procedure MMS2GetDrivePoolList: the drive pools of a master
// drive pool, each with its state, type, media agent, NDMP host and number
// of drives.  Inputs: library id, master drive pool id, media agent client
// id (a library or media agent id of 0 restricts nothing).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDrivePoolList(PROC, COL, IN)  \
  PROC("MMS2GetDrivePoolList", "00010005003600020000") \
  COL(o_drivePoolId, i)                                \
  COL(o_drivePoolName, uN<1021>)                       \
  COL(o_softState, i)                                  \
  COL(o_enabled, i)                                    \
  COL(o_drivePoolType, i)                              \
  COL(o_hostClientId, i)                               \
  COL(o_hostName, sN<256>)                             \
  COL(o_NDMPHostId, i)                                 \
  COL(o_NDMPHostName, sN<256>)                         \
  COL(o_totalDrives, i)                                \
  COL(o_hostClientName, sN<256>)                       \
  IN(libraryId, i)                                     \
  IN(masterPoolId, i)                                  \
  IN(mediaAgentClientId, i)

MM_PROC_FAMILY(MMS2GetDrivePoolList)
