// Binding of the procedure MMS2GetDriveControlProperties: the controllers of
// one drive, each with its host and the drive pool it serves.
#pragma once

#include "Db/CallFamily.h"

// Describes one result row and its single input as a list that generates no code by itself:
// whoever expands it supplies PROC, COL and IN, so name, columns and input stay in one place.
// Active, soft state, alive, enabled and accessible are separate columns, so none stands in for
// another.
#define MM_FAMILY_MMS2GetDriveControlProperties(PROC, COL, IN)  \
  PROC("MMS2GetDriveControlProperties", "00010003029400020000") \
  COL(o_DriveControllerId, i)                                   \
  COL(o_DriveControllerName, sN<256>)                           \
  COL(o_DriveControllerHostClientId, i)                         \
  COL(o_DriveControllerHostName, sN<256>)                       \
  COL(o_IsDriveControllerActive, i)                             \
  COL(o_DriveControllerSoftState, i)                            \
  COL(o_IsDriveControllerAlive, i)                              \
  COL(o_DriveControllerSCSIId, sN<256>)                         \
  COL(o_DriveAccessPath, sN<256>)                               \
  COL(o_DriveControllerEnabled, i)                              \
  COL(o_DrivePoolId, i)                                         \
  COL(o_DrivePoolName, uN<1021>)                                \
  COL(o_DrivePoolTypeId, i)                                     \
  COL(o_DriveAccessible, i)                                     \
  IN(driveId, i)

// The family name is the only argument here, so it must keep matching the suffix of the list macro
// and the PROC text.
MM_PROC_FAMILY(MMS2GetDriveControlProperties)
