// Binding of the table HMPolicyToRule: which rules a media movement policy
// applies, one (policy, rule) link per row; keyed by both, without identity.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_HMPolicyToRule(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("HMPolicyToRule", "1.2.304.1")                                              \
  COL(PolicyId, i)                                                                  \
  COL(RuleId, i)                                                                    \
  KEY(PolicyId)                                                                     \
  KEY(RuleId)                                                                       \
  FOREIGN_KEY(RuleId, HMRule, RuleId)                                               \
  FOREIGN_KEY(PolicyId, HMPolicy, PolicyId)

MM_TABLE_FAMILY(HMPolicyToRule)
