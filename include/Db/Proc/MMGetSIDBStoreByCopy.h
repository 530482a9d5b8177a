// Binding of the procedure MMGetSIDBStoreByCopy: the deduplication stores
// that a storage policy copy writes to (linked in archCopySIDBStore), one row
// per store, the copy's active store (archGroupCopy.SIDBStoreId) first, then
// by store id.  A store id (or the store-given input 1) returns that store
// only, and only when it is linked to the copy: a store of another copy
// gives no row.  Copy settings (data instances, silo streams and caching,
// silo restore media agent and client, block cache days, snapshot interval,
// DDB limit extension time) are the copy's own columns of archGroupCopy.
// Sizes: o_SizeOfStoreMB is the store's instanced data in megabytes of
// 1,048,576 bytes, o_SizeOfApplication its total data in bytes.
// Inputs: copy id, store id (0: every store), store given (1 or 0).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetSIDBStoreByCopy(PROC, COL, IN)  \
  PROC("MMGetSIDBStoreByCopy", "00010051006600130000") \
  COL(o_SIDBStoreId, i)                                \
  COL(o_SIDBStoreName, uN<1021>)                       \
  COL(o_SIDBStoreAliasName, uN<1021>)                  \
  COL(o_domionId, i)                                   \
  COL(o_domionAliasName, sN<256>)                      \
  COL(o_copyId, i)                                     \
  COL(o_copyName, uN<1021>)                            \
  COL(o_siloCopyId, i)                                 \
  COL(o_siloCopyName, uN<1021>)                        \
  COL(o_nDataInstance, i)                              \
  COL(o_nSiloStreams, i)                               \
  COL(o_silosInCache, i)                               \
  COL(o_siloRestoreMAId, i)                            \
  COL(o_siloRestoreMAName, sN<256>)                    \
  COL(o_siloRestoreClientId, i)                        \
  COL(o_siloRestoreClientName, sN<256>)                \
  COL(o_blockCacheValidDays, i)                        \
  COL(o_SIDBSnapIntervalHours, i)                      \
  COL(o_idxCacheId, i)                                 \
  COL(o_idxAccessPathId, i)                            \
  COL(o_clientId, i)                                   \
  COL(o_clientName, sN<256>)                           \
  COL(o_firstBackupTime, i)                            \
  COL(o_minObjSizeKB, b)                               \
  COL(o_oldestEligibleObjArchiveTime, i)               \
  COL(o_signatureType, i)                              \
  COL(o_flags, i)                                      \
  COL(o_CreatedTime, i)                                \
  COL(o_LastSnapTime, i)                               \
  COL(o_LastRecoveryTime, i)                           \
  COL(o_diskFreeThresholdMB, i)                        \
  COL(o_diskFreeWarningThreshholdMB, i)                \
  COL(o_SizeOfStoreMB, b)                              \
  COL(o_SizeOffDiskMB, b)                              \
  COL(o_SizeOfBackup, b)                               \
  COL(o_SizeOfApplication, b)                          \
  COL(o_SizeForBaseline, b)                            \
  COL(o_diskFreeSpaceMB, b)                            \
  COL(o_numberOfRetries, i)                            \
  COL(o_DDBLimitExtensionTimeStamp, i)                 \
  COL(o_DDBLimitFlag, i)                               \
  COL(o_SizeForApplicationBaseline, b)                 \
  COL(o_SizeOfFragmentedSpace, b)                      \
  COL(o_SubStoreCount, i)                              \
  COL(o_DeDupSavingsPercent, sN<21>)                   \
  COL(o_SealedTime, i)                                 \
  COL(o_Version, i)                                    \
  COL(o_EnableAfterDelayTimeZone, i)                   \
  COL(o_EnableAfterDelayTime, i)                       \
  COL(o_ExtendedFlags, b)                              \
  IN(copyId, i)                                        \
  IN(storeId, i)                                       \
  IN(storeGiven, i)

MM_PROC_FAMILY(MMGetSIDBStoreByCopy)
