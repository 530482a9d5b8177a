// Binding of the procedure MMS2GettmMovementPolicyList: the media movement
// policies, one row each, with their destination and rule.  Input: a policy
// id, 0 for every policy.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GettmMovementPolicyList(PROC, COL, IN)  \
  PROC("MMS2GettmMovementPolicyList", "00010004029000020000") \
  COL(o_PolicyId, i)                                          \
  COL(o_PolicyName, uN<1021>)                                 \
  COL(o_PolicyFlag, i)                                        \
  COL(o_PolicyDescript, u)                                    \
  COL(o_DestinationType, i)                                   \
  COL(o_DestinationId, i)                                     \
  COL(o_LocationName, uN<1021>)                               \
  COL(o_DestExportLocType, i)                                 \
  COL(o_RuleId, i)                                            \
  COL(o_RuleName, sN<256>)                                    \
  IN(policyId, i)

MM_PROC_FAMILY(MMS2GettmMovementPolicyList)
