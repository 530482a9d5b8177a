// Binding of the procedure MMSummPageGetHMActions: the summary page of the media movement actions of one policy
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetHMActions, MMSummPageGetHMActions_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetHMActions(PROC, COL, IN)  \
  PROC("MMSummPageGetHMActions", "00010005019000020000") \
  IN(userId, i)                                          \
  IN(localeId, i)                                        \
  IN(policyId, i)

MM_PROC_FAMILY(MMSummPageGetHMActions)
