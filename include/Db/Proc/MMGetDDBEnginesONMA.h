// Binding of the procedure MMGetDDBEnginesONMA: the deduplication stores with
// a substore on a media agent, one row per store in store id order, with the
// store's copy and storage policy (0 and empty when it has none) and the
// path and free space of the access path of its first substore (lowest id)
// on that media agent.
// Inputs: the media agent's client id, and a second input that callers pass
// as 2 (accepted, selects nothing).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDDBEnginesONMA(PROC, COL, IN)  \
  PROC("MMGetDDBEnginesONMA", "00010002019800040000") \
  COL(sidbStoreId, i)                                 \
  COL(sealedTime, i)                                  \
  COL(archGroupId, i)                                 \
  COL(archCopyId, i)                                  \
  COL(freeSpaceInMB, b)                               \
  COL(archGroupName, uN<1021>)                        \
  COL(archGroupCopyName, uN<1021>)                    \
  COL(ddbPath, uN<1021>)                              \
  IN(mediaAgentId, i)                                 \
  IN(second, i)

MM_PROC_FAMILY(MMGetDDBEnginesONMA)
