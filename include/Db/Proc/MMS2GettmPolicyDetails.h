// Binding of the procedure MMS2GettmPolicyDetails: one media movement policy
// with its destination, in-transit location, rule, container settings,
// timing and offline reason.  Input: the policy id.
#pragma once

#include "Db/CallFamily.h"

// Lists the call's name and signature text, 21 result columns and one input as entries for
// caller-supplied PROC, COL and IN macros, so the row layout is written down once. The destination
// and the in-transit location each take four columns in the same order: id, type, name, export
// location type. The description is bounded at 1021 here, while MMS2GettmMovementPolicyList
// declares its column of the same name as plain u.
#define MM_FAMILY_MMS2GettmPolicyDetails(PROC, COL, IN)  \
  PROC("MMS2GettmPolicyDetails", "00010006029400020000") \
  COL(o_PolicyId, i)                                     \
  COL(o_PolicyName, uN<1021>)                            \
  COL(o_PolicyFlag, i)                                   \
  COL(o_PolicyDescript, uN<1021>)                        \
  COL(o_DestinationId, i)                                \
  COL(o_DestType, i)                                     \
  COL(o_DestLocName, uN<1021>)                           \
  COL(o_DestExpLocType, i)                               \
  COL(o_InTransitId, i)                                  \
  COL(o_IntransitType, i)                                \
  COL(o_TransitLocName, uN<1021>)                        \
  COL(o_TransExpLocType, i)                              \
  COL(o_RuleId, i)                                       \
  COL(o_RuleName, sN<256>)                               \
  COL(o_OfflineReason, i)                                \
  COL(o_ContainerId, i)                                  \
  COL(o_ContainerPattern, uN<1021>)                      \
  COL(o_ContainerCapacity, i)                            \
  COL(o_DelayTimeInMinutes, i)                           \
  COL(o_QuitTimeInMinutes, i)                            \
  COL(o_DestinationLibType, i)                           \
  IN(policyId, i)

// Must follow the list macro's name exactly; the list above is inert until used.
MM_PROC_FAMILY(MMS2GettmPolicyDetails)
