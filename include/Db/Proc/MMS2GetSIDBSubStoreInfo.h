// Binding of the procedure MMS2GetSIDBSubStoreInfo: the substores of one
// deduplication store, one row each, ordered by client id and then substore
// id, so that the rows of one media agent come together.  The access path
// text is that of the substore's index access path; the two thresholds are
// those of the substore's index cache (IdxCache MinFreeSpaceMB and
// FreeSpaceWarningMB), the values that MMGetSIDBStoreAndSubStoreInfo gives.
// Input: store id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetSIDBSubStoreInfo(PROC, COL, IN)  \
  PROC("MMS2GetSIDBSubStoreInfo", "00010009003400040000") \
  COL(o_SIDBStoreId, i)                                   \
  COL(o_SubStoreId, i)                                    \
  COL(o_domionId, i)                                      \
  COL(o_GroupNumber, i)                                   \
  COL(o_idxCacheId, i)                                    \
  COL(o_idxAccessPathId, i)                               \
  COL(o_accessPath, sN<256>)                              \
  COL(o_clientId, i)                                      \
  COL(o_clientName, sN<256>)                              \
  COL(o_firstBackupTime, i)                               \
  COL(o_flags, i)                                         \
  COL(o_totalDataSizeBytes, b)                            \
  COL(o_InstanceDataSizeBytes, b)                         \
  COL(o_Status, i)                                        \
  COL(o_LastAccessTime, i)                                \
  COL(o_CreatedTime, i)                                   \
  COL(o_SealedTime, i)                                    \
  COL(o_Version, i)                                       \
  COL(o_SIDBSnapPath, sN<256>)                            \
  COL(o_LastSnapTime, i)                                  \
  COL(o_origSubStoreId, i)                                \
  COL(o_origYDId, i)                                      \
  COL(o_diskFreeThresholdMB, i)                           \
  COL(o_diskFreeWarningThreshholdMB, i)                   \
  COL(o_dataInterface, sN<65>)                            \
  IN(storeId, i)

MM_PROC_FAMILY(MMS2GetSIDBSubStoreInfo)
