// Binding of the procedure MMS2GetAGCsAssociatedWithMA: the storage policy
// copies with a data path on a media agent, with whether each is its
// policy's default copy and whether the media agent is its default data
// path, serves it as a NAS proxy and hosts its deduplication store.
// Input: the media agent's client id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetAGCsAssociatedWithMA(PROC, COL, IN)  \
  PROC("MMS2GetAGCsAssociatedWithMA", "00010004019400030000") \
  COL(archGroupId, i)                                         \
  COL(archGroupName, uN<1021>)                                \
  COL(archCopyId, i)                                          \
  COL(archCopyIdisAGDefault, i)                               \
  COL(archGroupCopyName, uN<1021>)                            \
  COL(MAisDefaultDPath, i)                                    \
  COL(isNASProxyMA, i)                                        \
  COL(isMADedupeStoreHost, i)                                 \
  IN(mediaAgentClientId, i)

MM_PROC_FAMILY(MMS2GetAGCsAssociatedWithMA)
