// Binding of the procedure MMS2GetTMRuleToSchema: the criteria of one media
// movement rule, one row each, with the name of a source location.  Input:
// the rule id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetTMRuleToSchema(PROC, COL, IN)  \
  PROC("MMS2GetTMRuleToSchema", "00010002029400020000") \
  COL(o_RuleName, sN<256>)                              \
  COL(o_SchemaId, i)                                    \
  COL(o_SchemaType, i)                                  \
  COL(o_Param, i)                                       \
  COL(o_Flag, i)                                        \
  COL(o_SchemaDescript, sN<256>)                        \
  COL(o_LocationType, i)                                \
  COL(o_LocationName, uN<1021>)                         \
  IN(ruleId, i)

MM_PROC_FAMILY(MMS2GetTMRuleToSchema)
