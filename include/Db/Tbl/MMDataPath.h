// Binding of the table MMDataPath: the data paths of storage policy copies,
// one row per path (copy, drive pool, media agent, flags, write settings).
// The identity column DataPathId is the sixth column.
#pragma once

#include "Db/TableFamily.h"

// All twelve columns have the same code, i, so swapping two of them still compiles and leaves the
// record the same size, while values land under the wrong names. By position, column 1 is CopyId
// and not the row's own id. The third argument of each foreign key matters because the names
// differ: CopyId matches id in archGroupCopy and HostClientId matches id in APP_Client.
#define MM_FAMILY_MMDataPath(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMDataPath", "1.7.210.2")                                              \
  COL(CopyId, i)                                                                \
  COL(DrivePoolId, i)                                                           \
  COL(HostClientId, i)                                                          \
  COL(Flag, i)                                                                  \
  COL(SpareGroupId, i)                                                          \
  COL(DataPathId, i)                                                            \
  COL(ReadinessFlag, i)                                                         \
  COL(Priority, i)                                                              \
  COL(IsHardwareCompressed, i)                                                  \
  COL(ChunkSizeMB, i)                                                           \
  COL(FlushBlockSizeKB, i)                                                      \
  COL(UseHardwareEncryption, i)                                                 \
  KEY(DataPathId)                                                               \
  IDENTITY(DataPathId)                                                          \
  FOREIGN_KEY(CopyId, archGroupCopy, id)                                        \
  FOREIGN_KEY(DrivePoolId, MMDrivePool, DrivePoolId)                            \
  FOREIGN_KEY(HostClientId, APP_Client, id)                                     \
  FOREIGN_KEY(SpareGroupId, MMSpareGroup, SpareGroupId)

// DataPathId is both key and identity, so the database assigns it on insert and later changes to
// the path find the row by it alone.
MM_TABLE_FAMILY(MMDataPath)
