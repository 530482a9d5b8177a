// Binding of the procedure MMS2CloneHaulMarkPolicy: copies a media movement
// policy with its rule and storage policy copy links under a new name; one
// row with the outcome and the new policy.  Inputs: the policy to copy and
// the new name.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2CloneHaulMarkPolicy(PROC, COL, IN)  \
  PROC("MMS2CloneHaulMarkPolicy", "00010005027800030000") \
  COL(errorCode, i)                                       \
  COL(errorString, sN<256>)                               \
  COL(newPolicyId, i)                                     \
  IN(policyId, i)                                         \
  IN(newName, n)

MM_PROC_FAMILY(MMS2CloneHaulMarkPolicy)
