// Binding of the table MMDriveController: one row for each client's path to a tape
// drive within a drive pool.
#pragma once

#include "Db/TableFamily.h"

// This list makes no FOREIGN_KEY or SET_VALUES entry, but both parameters stay, because the six
// actions are passed by position and a list with fewer parameters would not accept the same call.
// DriveId and DrivePoolId are thus plain numbers as far as the binding goes.
// DriveControllerOfflineTimeStamp is x while RMStatusUpdateTime is i.
#define MM_FAMILY_MMDriveController(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMDriveController", "1.17.304.2")                                              \
  COL(DriveControllerId, i)                                                             \
  COL(DriveControllerName, sN<145>)                                                     \
  COL(ClientId, i)                                                                      \
  COL(DriveControllerSoftState, i)                                                      \
  COL(DriveControllerActive, i)                                                         \
  COL(DriveControllerType, i)                                                           \
  COL(DriveControllerEnabled, i)                                                        \
  COL(DriveAccessible, i)                                                               \
  COL(DriveControllerOfflineReason, i)                                                  \
  COL(DriveControllerOfflineTimeStamp, x)                                               \
  COL(DriveId, i)                                                                       \
  COL(DrivePoolId, i)                                                                   \
  COL(SCSIId, sN<33>)                                                                   \
  COL(AccessPath, sN<65>)                                                               \
  COL(HasScsiReserved, i)                                                               \
  COL(RMStatus, i)                                                                      \
  COL(RMStatusUpdateTime, i)                                                            \
  KEY(DriveControllerId)                                                                \
  IDENTITY(DriveControllerId)

// DriveControllerId alone is the key and is assigned by the database. A drive reached by three
// clients has three rows with the same DriveId, so an update filtered by DriveId would touch all
// three paths.
MM_TABLE_FAMILY(MMDriveController)
