// Binding of the procedure MMS2GettmRuleAssociations: the media movement
// policies that use a rule, one row each.  Input: the rule id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GettmRuleAssociations(PROC, COL, IN)  \
  PROC("MMS2GettmRuleAssociations", "00010002029400020000") \
  COL(o_RuleId, i)                                          \
  COL(o_RuleName, sN<256>)                                  \
  COL(o_RuleFlag, i)                                        \
  COL(o_PolicyId, i)                                        \
  COL(o_PolicyName, uN<1021>)                               \
  COL(o_PolicyFlag, i)                                      \
  COL(o_DestinationId, i)                                   \
  COL(o_IntransitId, i)                                     \
  COL(o_PolicyDescript, uN<1021>)                           \
  IN(ruleId, i)

MM_PROC_FAMILY(MMS2GettmRuleAssociations)
