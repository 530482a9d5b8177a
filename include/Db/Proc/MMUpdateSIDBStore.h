// Binding of the procedure MMUpdateSIDBStore: writes the properties of one
// deduplication store and the deduplication settings of its copy, each
// where MMGetSIDBStoreByCopy reads it back.  One row (the store id) when the
// store exists and is linked to the copy; no row otherwise.  Store id 0
// writes only the copy's settings and gives the row 0.  The two sizes
// (inputs 20 and 21) and the number of retries are not written.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMUpdateSIDBStore(PROC, COL, IN)  \
  PROC("MMUpdateSIDBStore", "00010038003400110000") \
  COL(o_SIDBStoreId, i)                             \
  IN(storeId, i)                                    \
  IN(storeName, s)                                  \
  IN(storeAliasName, s)                             \
  IN(domionId, i)                                   \
  IN(copyId, i)                                     \
  IN(nDataInstance, i)                              \
  IN(silosInCache, i)                               \
  IN(siloRestoreMAId, i)                            \
  IN(siloRestoreClientId, i)                        \
  IN(blockCacheValidDays, i)                        \
  IN(snapIntervalHours, i)                          \
  IN(idxCacheId, i)                                 \
  IN(idxAccessPathId, i)                            \
  IN(clientId, i)                                   \
  IN(firstBackupTime, i)                            \
  IN(minObjSizeKB, b)                               \
  IN(oldestEligibleObjArchiveTime, i)               \
  IN(signatureType, i)                              \
  IN(flags, i)                                      \
  IN(sizeOfStoreBytes, b)                           \
  IN(sizeOfApplication, b)                          \
  IN(diskFreeThresholdMB, i)                        \
  IN(diskFreeWarningThresholdMB, i)                 \
  IN(numberOfRetries, i)                            \
  IN(ddbLimitExtensionTimeStamp, i)                 \
  IN(extendedFlags, b)

MM_PROC_FAMILY(MMUpdateSIDBStore)
