// Binding of the table IdxAccessPath: one access path of an index cache or
// deduplication store on a host per row.  DiskFreeWarningThreshholdMB is the
// database's own spelling.  IdxAccessPath_t is also the record the access
// path data-access class fills, so its layout is fixed.
#pragma once

#include "Db/TableFamily.h"

// Lists the columns of IdxAccessPath, which tie a path on a client to an index cache together with
// its credentials, state, ageing settings and disk figures. Several paths can serve one cache:
// paths 8 and 9 may both hold IdxCacheId 4, and IdxAccessPathId keeps them apart. Since the record
// layout is fixed, the text sizes count as much as the order: widening Path would move Username
// and the fields after it.
#define MM_FAMILY_IdxAccessPath(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("IdxAccessPath", "1.14.200.4")                                              \
  COL(IdxAccessPathId, i)                                                           \
  COL(IdxCacheId, i)                                                                \
  COL(ClientId, i)                                                                  \
  COL(Path, sN<1025>)                                                               \
  COL(Username, sN<1025>)                                                           \
  COL(Password, sN<2049>)                                                           \
  COL(Enabled, i)                                                                   \
  COL(SoftState, i)                                                                 \
  COL(OfflineReason, i)                                                             \
  COL(Priority, i)                                                                  \
  COL(LocalIndexTimeStamp, i)                                                       \
  COL(ActualDaysIndexRetain, i)                                                     \
  COL(Flags, i)                                                                     \
  COL(AgeingNoOfDays, i)                                                            \
  COL(AgeingPercentDiskspace, i)                                                    \
  COL(DiskFreeThresholdMB, i)                                                       \
  COL(DiskFreeWarningThreshholdMB, i)                                               \
  COL(TotalCapacityMB, i)                                                           \
  COL(FreeDiskSpaceMB, i)                                                           \
  COL(DiskUsageMB, i)                                                               \
  COL(DiskUsageLastChecked, i)                                                      \
  COL(StagingCachePath, sN<1025>)                                                   \
  COL(VolumeGUID, sN<1025>)                                                         \
  KEY(IdxAccessPathId)                                                              \
  IDENTITY(IdxAccessPathId)                                                         \
  FOREIGN_KEY(IdxCacheId, IdxCache, IdxCacheId)

// IdxCacheId is the one column declared as a foreign key; ClientId is left as a plain column.
// IdxSIDBStore has an IdxAccessPathId column of its own, also without a declared reference, so a
// change to this key has to be checked there as well. The spelling of DiskFreeWarningThreshholdMB
// must stay, or the name would no longer match the database column.
MM_TABLE_FAMILY(IdxAccessPath)
