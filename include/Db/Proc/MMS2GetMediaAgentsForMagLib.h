// Binding of the procedure MMS2GetMediaAgentsForMagLib: the media agents that
// hold a drive pool in one of a library's master pools, one row per (media
// agent, drive pool) with the drive pool and its master pool.
// Input: library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaAgentsForMagLib(PROC, COL, IN)  \
  PROC("MMS2GetMediaAgentsForMagLib", "00010007003600020000") \
  COL(o_ClientId, i)                                          \
  COL(o_ClientName, sN<256>)                                  \
  COL(o_DrivePoolId, i)                                       \
  COL(o_DrivePoolName, uN<1021>)                              \
  COL(o_MasterPoolId, i)                                      \
  COL(o_MasterPoolName, uN<1021>)                             \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetMediaAgentsForMagLib)
