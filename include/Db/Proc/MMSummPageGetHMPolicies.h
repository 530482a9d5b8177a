// Binding of the procedure MMSummPageGetHMPolicies: the summary page of the media movement policies
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetHMPolicies, MMSummPageGetHMPolicies_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetHMPolicies(PROC, COL, IN)  \
  PROC("MMSummPageGetHMPolicies", "00010006019000020000") \
  IN(userId, i)                                           \
  IN(localeId, i)

MM_PROC_FAMILY(MMSummPageGetHMPolicies)
