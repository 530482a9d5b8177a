// Binding of the procedure MMGetDDBEngines: the deduplication engines (a
// store as one copy writes to it, from archCopySIDBStore) that the user may
// see (a right on the copy's storage policy, or the administrator), selected
// by storage policy, copy and store (0: any), ordered by copy id and then
// store id.  With bit 0x4000 of the flags each copy's rows are led by its
// totals row: store id 0, the copy's names, and the sums of the selected
// stores' sizes and counts (flags 0x4218 give it; 0x3dfa and 0x18 do not).
// User 0 sees no engine.
// Inputs: user id, property level, storage policy id, copy id, store id,
// flags.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDDBEngines(PROC, COL, IN)  \
  PROC("MMGetDDBEngines", "00010017001200330000") \
  COL(o_DomionId, i)                              \
  COL(o_SIDBStoreId, i)                           \
  COL(o_SIDBStoreName, uN<1025>)                  \
  COL(o_SIDBStoreAliasName, uN<1025>)             \
  COL(o_spId, i)                                  \
  COL(o_spName, uN<1021>)                         \
  COL(o_copyId, i)                                \
  COL(o_copyName, uN<257>)                        \
  COL(o_totalDataSize, b)                         \
  COL(o_sizeOnMedia, b)                           \
  COL(o_totalAppSize, b)                          \
  COL(o_deDupSavingSize, b)                       \
  COL(o_pendingLogicalPruning, i)                 \
  COL(o_MaintenanceReason, i)                     \
  COL(o_jobCount, i)                              \
  COL(o_baseLineSize, b)                          \
  COL(o_freeSpaceOnLibrary, b)                    \
  COL(o_retentionDaysForCopy, i)                  \
  COL(o_retentionCycleForCopy, i)                 \
  COL(o_copyMediaAgentId, i)                      \
  COL(o_SealedTime, i)                            \
  COL(o_CreatedTime, i)                           \
  COL(o_NumPartitions, i)                         \
  COL(o_AvgQITime, b)                             \
  COL(o_UniqueBlocks, b)                          \
  COL(o_DedupeFlags, i)                           \
  COL(o_primaryRecordsPercentage, i)              \
  COL(o_ddbVersion, i)                            \
  COL(o_MaxAvgQITime, b)                          \
  COL(o_StoreFlags, i)                            \
  COL(o_DDBLimitFlag, i)                          \
  COL(o_AvgQITime14Days, i)                       \
  COL(o_maxAllowedConnections, i)                 \
  COL(o_DDB_LastVerifiedOn, i)                    \
  COL(o_DDB_JobsLastVerifiedOn, i)                \
  COL(o_ApplicationBaselineSize, b)               \
  COL(o_SizeOfFragmentedSpace, b)                 \
  COL(o_ActiveStreams, i)                         \
  COL(o_EnableAfterDelayTimeZone, i)              \
  COL(o_EnableAfterDelayTime, i)                  \
  COL(o_SizeOffDiskMB, b)                         \
  COL(o_SizeToBeInSiloMB, b)                      \
  COL(o_SizeInSiloMB, b)                          \
  COL(o_SizeOfBackup, b)                          \
  COL(o_deDupSavingPercent, sN<21>)               \
  COL(o_extendedFlags, b)                         \
  COL(o_TotalSizeOfUniqueBlocks, b)               \
  IN(userId, i)                                   \
  IN(propertyLevel, i)                            \
  IN(storagePolicyId, i)                          \
  IN(copyId, i)                                   \
  IN(storeId, i)                                  \
  IN(flags, i)

MM_PROC_FAMILY(MMGetDDBEngines)
