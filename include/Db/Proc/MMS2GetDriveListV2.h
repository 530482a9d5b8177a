// Binding of the procedure MMS2GetDriveListV2: the drives of a drive pool,
// each with its state, counters, controller, medium and a job using it; the
// rows of one drive come one after another.
#pragma once

#include "Db/CallFamily.h"

// Lists the call once, as the procedure, its row columns in order and two inputs, for whatever
// PROC, COL and IN the expander passes in. Each row is flat: drive state and counters sit beside
// controller, medium and job values, so a reader tells drives apart by o_driveId, not by counting
// rows. For example, two adjacent rows with o_driveId 7 describe one drive, and comparing with the
// previous row is enough to notice the next one. The drive's o_softState and the separate
// o_dmsSoftState must not be mixed up.
#define MM_FAMILY_MMS2GetDriveListV2(PROC, COL, IN)  \
  PROC("MMS2GetDriveListV2", "00010010020000020000") \
  COL(o_driveId, i)                                  \
  COL(o_aliasName, uN<1021>)                         \
  COL(o_driveTypeId, i)                              \
  COL(o_driveTypeStr, sN<256>)                       \
  COL(o_enabled, i)                                  \
  COL(o_broken, i)                                   \
  COL(o_softState, i)                                \
  COL(o_cleaningRequired, i)                         \
  COL(o_dmsId, i)                                    \
  COL(o_dmsSoftState, i)                             \
  COL(o_dmsDrivePoolId, i)                           \
  COL(o_dmsDPMAId, i)                                \
  COL(o_dmsDPMAName, sN<256>)                        \
  COL(o_canBeCleaned, i)                             \
  COL(o_externalGUID, sN<256>)                       \
  COL(o_driveOfflineReason, i)                       \
  COL(o_isDriveReserved, i)                          \
  COL(o_driveNumber, i)                              \
  COL(o_driveElementAddress, i)                      \
  COL(o_numMountsLifeTime, i)                        \
  COL(o_numMinutesUsedSinceClean, i)                 \
  COL(o_numMinutesUsedLifeTime, i)                   \
  COL(o_usesScsi2reservation, i)                     \
  COL(o_mountStatus, i)                              \
  COL(o_mediaId, i)                                  \
  COL(o_barCode, sN<256>)                            \
  COL(o_jobId, b)                                    \
  COL(o_ReserveBitMask, i)                           \
  COL(o_ReleaseTime, i)                              \
  COL(o_LogicalRelease, i)                           \
  COL(o_OpPhase, i)                                  \
  COL(o_CopyId, i)                                   \
  COL(o_StoragePolicyId, i)                          \
  COL(o_StoragePolicyName, uN<1025>)                 \
  COL(o_numSoftErrorsLifeTime, i)                    \
  COL(o_numSoftErrorsSinceClean, i)                  \
  COL(o_numHardErrorsLifeTime, i)                    \
  COL(o_numHardErrorsSinceClean, i)                  \
  COL(o_DriveAccessible, i)                          \
  COL(o_driveAttributes, i)                          \
  COL(o_slotElementAddress, i)                       \
  COL(o_DriveOccupied, i)                            \
  COL(o_LSCTName, sN<513>)                           \
  IN(drivePoolId, i)                                 \
  IN(second, i)

// Expanded after the list is complete. A line comment placed inside that list would swallow the
// entries after it, because backslash-continued lines are joined before comments are removed. Both
// inputs carry the same tag i, so the tags cannot reveal a swapped order.
MM_PROC_FAMILY(MMS2GetDriveListV2)
