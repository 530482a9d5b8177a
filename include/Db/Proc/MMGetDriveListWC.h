// Binding of the procedure MMGetDriveListWC: one row per drive of a library
// with its type, drive pool, media agent, state, medium and jobs (the job
// ids joined by ",").  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDriveListWC(PROC, COL, IN)  \
  PROC("MMGetDriveListWC", "00010003000200070000") \
  COL(o_driveId, i)                                \
  COL(o_aliasName, sN<511>)                        \
  COL(o_driveTypeId, i)                            \
  COL(o_driveTypeName, sN<256>)                    \
  COL(o_dmsDrivePoolId, i)                         \
  COL(o_dmsDrivePoolName, sN<511>)                 \
  COL(o_dmsDPMAId, i)                              \
  COL(o_dmsDPMAName, sN<511>)                      \
  COL(o_isAccessible, i)                           \
  COL(o_isOnline, i)                               \
  COL(o_isReserved, i)                             \
  COL(o_mediaId, i)                                \
  COL(o_barCode, sN<256>)                          \
  COL(o_jobIdList, s)                              \
  COL(o_mountStatus, i)                            \
  COL(o_isEnabled, i)                              \
  COL(o_attribute, i)                              \
  COL(o_cleaningRequired, i)                       \
  COL(o_canBeCleaned, i)                           \
  COL(o_externalGUID, sN<511>)                     \
  IN(libraryId, i)

MM_PROC_FAMILY(MMGetDriveListWC)
