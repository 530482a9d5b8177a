// Binding of the procedure SMGetConflictingArrayInfo: the storage arrays
// that conflict with another array of another site, one row per pair (array
// and client, conflicting array and client, the alias they share).  No
// input.  Its row struct starts with every fixed text zero over its whole
// width and frees o_AliasName with delete[].
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_SMGetConflictingArrayInfo(PROC, COL, IN) \
  PROC("SMGetConflictingArrayInfo", "00d:0000000000000000") \
  COL(o_ArrayId, i)                                         \
  COL(o_ArrayName, sN<2049>)                                \
  COL(o_ClientId, i)                                        \
  COL(o_ClientName, sN<2049>)                               \
  COL(o_ConflictArrayId, i)                                 \
  COL(o_ConflictingArrayName, sN<2049>)                     \
  COL(o_ConflictingClientId, i)                             \
  COL(o_ConflictingClientName, sN<2049>)                    \
  COL(o_AliasName, s)

MM_PROC_FAMILY(SMGetConflictingArrayInfo)
