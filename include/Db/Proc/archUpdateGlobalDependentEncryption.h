// Binding of the procedure archUpdateGlobalDependentEncryption (class
// ArchUpdateGlobalDependentEncryption): gives a copy that depends on a
// global deduplication storage policy that policy's encryption settings.
// One row: 0, or non-zero when the copy, the policy or the policy's store is
// missing (nothing changed).
// Inputs: the copy id, the global deduplication storage policy id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_ArchUpdateGlobalDependentEncryption(PROC, COL, IN)  \
  PROC("archUpdateGlobalDependentEncryption", "00010001000200050000") \
  COL(o_retcode, i)                                                   \
  IN(copyId, i)                                                       \
  IN(globalPolicyId, i)

MM_PROC_FAMILY(ArchUpdateGlobalDependentEncryption)
