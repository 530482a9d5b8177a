// Binding of the table MMMasterPool: one master drive pool of a library per
// row.  MMMasterPool_t is also the record the master pool data-access class
// fills.  DriveTypeId holds a drive type id but is not a registered foreign key.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMMasterPool(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("MMMasterPool", "1.12.276.3")                                               \
  COL(MasterPoolId, i)                                                              \
  COL(MasterPoolName, uN<257>)                                                      \
  COL(MasterPoolSoftState, i)                                                       \
  COL(MasterPoolEnabled, i)                                                         \
  COL(LibraryId, i)                                                                 \
  COL(TotalDrives, i)                                                               \
  COL(ReservedDrives, i)                                                            \
  COL(MaxSwitchForHost, i)                                                          \
  COL(Descript, u)                                                                  \
  COL(DriveTypeId, i)                                                               \
  COL(RMStatus, i)                                                                  \
  COL(RMStatusUpdateTime, i)                                                        \
  COL(origYDId, i)                                                                  \
  COL(origMasterPoolId, i)                                                          \
  KEY(MasterPoolId)                                                                 \
  IDENTITY(MasterPoolId)                                                            \
  FOREIGN_KEY(LibraryId, MMLibrary, LibraryId)

MM_TABLE_FAMILY(MMMasterPool)
