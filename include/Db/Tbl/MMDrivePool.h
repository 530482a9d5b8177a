// Binding of the table MMDrivePool: one drive pool per row.  The drive pool
// data-access class fills MMDrivePool_t directly, so its fields keep this order
// and these widths.
#pragma once

#include "Db/TableFamily.h"

// Lists the drive pool's columns, key, identity column and foreign key once, as calls to macros
// that are passed in as parameters, so one list can be expanded into different pieces of code. The
// list emits nothing until it is expanded, and the MM_TABLE_FAMILY line that follows puts it to
// use. There are no separators between the entries, so each passed macro has to supply its own
// punctuation.
#define MM_FAMILY_MMDrivePool(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMDrivePool", "1.24.276.2")                                              \
  COL(DrivePoolId, i)                                                             \
  COL(DrivePoolName, uN<257>)                                                     \
  COL(DrivePoolSoftState, i)                                                      \
  COL(DrivePoolEnabled, i)                                                        \
  COL(ReservedDrives, i)                                                          \
  COL(DrivePoolType, i)                                                           \
  COL(MaxDrivesToSwitch, i)                                                       \
  COL(CopyMgrAccessPath, sN<65>)                                                  \
  COL(CopyManagerCtrlId, i)                                                       \
  COL(CostCategoryId, i)                                                          \
  COL(Descript, u)                                                                \
  COL(ClientId, i)                                                                \
  COL(MasterPoolId, i)                                                            \
  COL(NDMPHostId, i)                                                              \
  COL(RMStatus, i)                                                                \
  COL(RMStatusUpdateTime, i)                                                      \
  COL(origYDId, i)                                                                \
  COL(origDrivePoolId, i)                                                         \
  KEY(DrivePoolId)                                                                \
  IDENTITY(DrivePoolId)                                                           \
  FOREIGN_KEY(CopyManagerCtrlId, MMCopyManagerCtrl, CopyManagerCtrlId)

// MasterPoolId, ClientId, NDMPHostId and CostCategoryId have no FOREIGN_KEY entry. The link to
// MMMasterPool, which MMMountPath does register for its own MasterPoolId, therefore cannot be
// found through this table's foreign keys.
MM_TABLE_FAMILY(MMDrivePool)
