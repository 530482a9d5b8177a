// Binding of the procedure MMGetSIDBStoreByCopySum: one row of totals over
// the deduplication stores linked to a storage policy copy: their number and
// the sums of the figures that MMGetSIDBStoreByCopy gives per store, with the
// savings percent of those sums.  A copy without stores (or no such copy)
// still gives its one row, with count and sums 0.
// Inputs: copy id, no-store flag (1 when the look-up names no store).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetSIDBStoreByCopySum(PROC, COL, IN)  \
  PROC("MMGetSIDBStoreByCopySum", "00010028006600080000") \
  COL(o_numSIDBStore, i)                                  \
  COL(o_SizeOfStoreMB, b)                                 \
  COL(o_SizeOffDiskMB, b)                                 \
  COL(o_SizeInSiloMB, b)                                  \
  COL(o_SizeToBeInSiloMB, b)                              \
  COL(o_SizeOfApplication, b)                             \
  COL(o_SizeOfBackup, b)                                  \
  COL(o_allTotalSizeToBeFreedBytes, b)                    \
  COL(o_SizeForBaseline, b)                               \
  COL(o_SizeForApplicationBaseline, b)                    \
  COL(o_DeDupSavingsPercent, sN<21>)                      \
  COL(o_diskFreeSpaceMB, b)                               \
  IN(copyId, i)                                           \
  IN(noStore, i)

MM_PROC_FAMILY(MMGetSIDBStoreByCopySum)
