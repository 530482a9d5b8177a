// Binding of the procedure MMS2GettmRules: the media movement rules, one row
// each.  Inputs: a rule id (0 for every rule) and a rule name (the empty
// text for every name).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GettmRules(PROC, COL, IN)  \
  PROC("MMS2GettmRules", "00010002030400020000") \
  COL(o_RuleId, i)                               \
  COL(o_RuleName, sN<256>)                       \
  IN(ruleId, i)                                  \
  IN(ruleName, s)

MM_PROC_FAMILY(MMS2GettmRules)
