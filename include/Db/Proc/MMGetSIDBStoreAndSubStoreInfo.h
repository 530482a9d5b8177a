// Binding of the procedure MMGetSIDBStoreAndSubStoreInfo: a deduplication
// store with its substores, one row per substore (input 2 of 0: every
// substore of the store, in substore id order; else that substore only; no
// row when the store or substore does not exist).  Each row repeats the
// store's own columns (1 to 22, its copy's settings among them) and then
// describes the substore: the index cache, access path and client that
// serve it (columns 9 to 11 and 23 to 49), its own columns (53 to 71) and
// its statistics (72 to 93).  The two statistics texts are XML documents of
// EVGui::SubStoreStatistics, never null after a fetch.  The stored path
// password is never returned (o_PathPassword is empty).
//
// The row struct is also the argument type of the platform's
// KVMMDBIdxSIDBStoreInfo::getOfflineReasonFromSubStoreInfo: its fields,
// their order and widths are a contract.  Its two heap texts are freed with
// delete[] and nulled by the row destructor.
// Inputs: store id, substore id (0 for all), Domion id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetSIDBStoreAndSubStoreInfo(PROC, COL, IN)  \
  PROC("MMGetSIDBStoreAndSubStoreInfo", "00010028000200070000") \
  COL(o_SIDBStoreId, i)                                         \
  COL(o_SIDBStoreName, sN<257>)                                 \
  COL(o_domionId, i)                                            \
  COL(o_copyId, i)                                              \
  COL(o_nDataInstance, i)                                       \
  COL(o_blockCacheValidDays, i)                                 \
  COL(o_SIDBSnapIntervalHours, i)                               \
  COL(o_dedupeFlags, i)                                         \
  COL(o_idxCacheId, i)                                          \
  COL(o_idxAccessPathId, i)                                     \
  COL(o_clientId, i)                                            \
  COL(o_firstBackupTime, i)                                     \
  COL(o_minObjSizeKB, b)                                        \
  COL(o_oldestEligibleObjArchiveTime, i)                        \
  COL(o_signatureType, i)                                       \
  COL(o_flags, i)                                               \
  COL(o_TotalDataSizeBytes, b)                                  \
  COL(o_InstancedDataSizeBytes, b)                              \
  COL(o_Status, i)                                              \
  COL(o_LastAccessTime, i)                                      \
  COL(o_SIDBVersion, i)                                         \
  COL(o_SIDBSnapPath, sN<1025>)                                 \
  COL(o_IdxPoolId, i)                                           \
  COL(o_CacheEnabled, i)                                        \
  COL(o_CacheCreationTime, i)                                   \
  COL(o_CacheSoftState, i)                                      \
  COL(o_CacheOfflineReason, i)                                  \
  COL(o_FillUpOrder, i)                                         \
  COL(o_CacheAgingPercent, i)                                   \
  COL(o_LastUpdateTime, i)                                      \
  COL(o_FreeDiskSpaceMB, i)                                     \
  COL(o_TotalCapacityMB, i)                                     \
  COL(o_DiskUsageMB, i)                                         \
  COL(o_OtherDataMB, i)                                         \
  COL(o_Description, uN<513>)                                   \
  COL(o_DiskFreeThresholdMB, i)                                 \
  COL(o_PathEnabled, i)                                         \
  COL(o_PathSoftState, i)                                       \
  COL(o_PathOfflineReason, i)                                   \
  COL(o_PathPriority, i)                                        \
  COL(o_Path, sN<1025>)                                         \
  COL(o_PathUserName, sN<1025>)                                 \
  COL(o_PathPassword, sN<2049>)                                 \
  COL(o_ClientName, sN<511>)                                    \
  COL(o_ClientHostName, sN<511>)                                \
  COL(o_ClientEnabled, i)                                       \
  COL(o_ClientSoftState, i)                                     \
  COL(o_ClientOfflineReason, i)                                 \
  COL(o_ClientSimOSId, i)                                       \
  COL(o_CopyHasSiloToCloud, i)                                  \
  COL(o_SealedSIDBStoreId, i)                                   \
  COL(o_DiskFreeWarningThreshholdMB, i)                         \
  COL(o_SubStoreId, i)                                          \
  COL(o_GroupNumber, i)                                         \
  COL(o_subStoreIdxCacheId, i)                                  \
  COL(o_subStoreIdxAccessPathId, i)                             \
  COL(o_subStoreClientId, i)                                    \
  COL(o_subStoreFirstBackupTime, i)                             \
  COL(o_subStoreFlags, i)                                       \
  COL(o_subStoreTotalDataSizeBytes, b)                          \
  COL(o_subStoreInstancedDataSizeBytes, b)                      \
  COL(o_subStoreStatus, i)                                      \
  COL(o_subStoreLastAccessTime, i)                              \
  COL(o_subStoreSIDBVersion, i)                                 \
  COL(o_subStoreSIDBSnapPath, sN<1025>)                         \
  COL(o_subStoreDiskFreeThresholdMB, i)                         \
  COL(o_subStoreDiskFreeWarningThresholdMB, i)                  \
  COL(o_subStoreLastSnapTime, i)                                \
  COL(o_subStoreLastSnapJobId, b)                               \
  COL(o_subStoreCorruptError, i)                                \
  COL(o_subStoreClientVersion, i)                               \
  COL(o_HistoryType, i)                                         \
  COL(o_PrimaryEntries, b)                                      \
  COL(o_SecondaryEntries, b)                                    \
  COL(o_AvgQITime, b)                                           \
  COL(o_AvgQITimeSampleCount, i)                                \
  COL(o_NumOfConnections, i)                                    \
  COL(o_ZeroRefCount, b)                                        \
  COL(o_ReserveField1, i)                                       \
  COL(o_ReserveField2, b)                                       \
  COL(o_ReserveField3, b)                                       \
  COL(o_ReserveFieldstr, uN<1021>)                              \
  COL(o_DataSizeToPrune, b)                                     \
  COL(o_SizeOccupied, b)                                        \
  COL(o_DDBManagedSize, b)                                      \
  COL(o_recoveryStartTime, i)                                   \
  COL(o_recoveryEndTime, i)                                     \
  COL(o_timeTakenForRecovery, i)                                \
  COL(o_maxSIDBPrimaryRecords, b)                               \
  COL(o_maxSIDBAverageQITime, i)                                \
  COL(o_maxValuesSubStoreStats, s)                              \
  COL(o_minValuesSubStoreStats, s)                              \
  COL(o_maxNumOfAFsInSecFile, i)                                \
  IN(storeId, i)                                                \
  IN(subStoreId, i)                                             \
  IN(domionId, i)

MM_PROC_FAMILY(MMGetSIDBStoreAndSubStoreInfo)
