// Binding of the procedure MMS2GetDrivePoolInfo: one drive pool's details in
// one row: its library, names, state, type, drive limits, media agent, cost
// settings, NDMP host and description.  Input: the drive pool id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDrivePoolInfo(PROC, COL, IN)  \
  PROC("MMS2GetDrivePoolInfo", "00010014003600030000") \
  COL(o_libraryId, i)                                  \
  COL(o_libraryName, sN<256>)                          \
  COL(o_libraryAliasName, uN<1021>)                    \
  COL(o_drivePoolName, uN<1021>)                       \
  COL(o_softState, i)                                  \
  COL(o_enabled, i)                                    \
  COL(o_drivePoolType, i)                              \
  COL(o_maxDrivesToSwitch, i)                          \
  COL(o_totalDrives, i)                                \
  COL(o_hostClientId, i)                               \
  COL(o_hostClientName, uN<1021>)                      \
  COL(o_hostName, uN<1021>)                            \
  COL(o_hostClientReleaseId, i)                        \
  COL(o_libraryType, i)                                \
  COL(o_BarCodeReaderPresent, i)                       \
  COL(o_costCategoryId, i)                             \
  COL(o_DisplayName, uN<1021>)                         \
  COL(o_Description, uN<1021>)                         \
  COL(o_UnitType, i)                                   \
  COL(o_UnitCost, b)                                   \
  COL(o_ndmpHostClientId, i)                           \
  COL(o_ndmpHostName, uN<1021>)                        \
  COL(o_DrivePoolDescription, uN<1021>)                \
  IN(drivePoolId, i)

MM_PROC_FAMILY(MMS2GetDrivePoolInfo)
