// Binding of the procedure archCopyUseGlobalDedupe (class
// ArchCopyUseGlobalDedupe): makes a storage policy copy write to the
// deduplication store of a global deduplication storage policy.  One row:
// 0, or non-zero when the copy, the policy or the policy's store is missing
// (nothing changed).
// Inputs: the copy id, the global deduplication storage policy id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_ArchCopyUseGlobalDedupe(PROC, COL, IN)  \
  PROC("archCopyUseGlobalDedupe", "00010017004200200000") \
  COL(o_retVal, i)                                        \
  IN(copyId, i)                                           \
  IN(globalPolicyId, i)

MM_PROC_FAMILY(ArchCopyUseGlobalDedupe)
