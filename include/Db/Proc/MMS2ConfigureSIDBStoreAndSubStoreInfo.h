// Binding of the procedure MMS2ConfigureSIDBStoreAndSubStoreInfo: creates a
// deduplication store (operation 1) or adds partitions to one (operation 15)
// from the XML text of an EVGui::ParallelDedupConfigReq.  One row per
// partition created (store, partition, index cache, access path and the
// access path's media agent), ordered by access path id then partition id,
// so the rows of one access path follow each other.  A refusal is one row
// with a non-zero o_errorCode and its text, and nothing written.
// Inputs: the request text, and the text locale (callers pass 0; accepted).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2ConfigureSIDBStoreAndSubStoreInfo(PROC, COL, IN)  \
  PROC("MMS2ConfigureSIDBStoreAndSubStoreInfo", "00010038001400500000") \
  COL(o_SIDBStoreId, i)                                                 \
  COL(o_SubStoreId, i)                                                  \
  COL(o_cacheId, i)                                                     \
  COL(o_accessPathId, i)                                                \
  COL(o_ClientId, i)                                                    \
  COL(o_errorCode, i)                                                   \
  COL(o_errorStr, uN<4097>)                                             \
  IN(requestXml, s)                                                     \
  IN(locale, i)

MM_PROC_FAMILY(MMS2ConfigureSIDBStoreAndSubStoreInfo)
