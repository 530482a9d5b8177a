// Binding of the table MMLibraryType: one library type per row, with its
// export, import, mount and unmount timeouts and its error thresholds.
#pragma once

#include "Db/TableFamily.h"

// Describes the library type row as a list of macro calls for MM_TABLE_FAMILY to expand. Libraries
// point to it through MMLibrary's LibraryTypeId, so one row here can serve many libraries. It
// registers no foreign key of its own.
#define MM_FAMILY_MMLibraryType(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("MMLibraryType", "1.21.304.2")                                               \
  COL(LibraryTypeId, i)                                                              \
  COL(LibraryTypeName, sN<33>)                                                       \
  COL(ExportTimeoutSec, i)                                                           \
  COL(ImportTimeoutSec, i)                                                           \
  COL(MountTimeoutSec, i)                                                            \
  COL(UnmountTimeoutSec, i)                                                          \
  COL(CacheMountTimeSec, i)                                                          \
  COL(SoftErrsSinceFixThreshold, i)                                                  \
  COL(SoftErrsLifeTimeThreshold, i)                                                  \
  COL(HardErrsSinceFixThreshold, i)                                                  \
  COL(HardErrsLifeTimeThreshold, i)                                                  \
  KEY(LibraryTypeId)                                                                 \
  IDENTITY(LibraryTypeId)

// The error limits are split into SinceFix and LifeTime columns, where MMDriveType uses SinceClean
// and LifeTime. Code shared between the two tables cannot rely on one set of column names.
MM_TABLE_FAMILY(MMLibraryType)
