// Binding of the procedure MMS2GetTmPolicyToCopyList: every storage policy
// copy, one row each, marked selected when a media movement policy covers
// it.  Inputs: the media movement policy and the requesting user.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetTmPolicyToCopyList(PROC, COL, IN)  \
  PROC("MMS2GetTmPolicyToCopyList", "00010007004800020000") \
  COL(o_archGroupId, i)                                     \
  COL(o_archGroupName, uN<1021>)                            \
  COL(o_copyId, i)                                          \
  COL(o_copyName, uN<1021>)                                 \
  COL(o_isSelected, i)                                      \
  IN(policyId, i)                                           \
  IN(userId, i)

MM_PROC_FAMILY(MMS2GetTmPolicyToCopyList)
