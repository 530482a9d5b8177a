// Binding of the procedure MMSummPageGetMADetails: the summary page of one media agent
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetMADetails, MMSummPageGetMADetails_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetMADetails(PROC, COL, IN)  \
  PROC("MMSummPageGetMADetails", "00010023000200090000") \
  IN(userId, i)                                          \
  IN(localeId, i)                                        \
  IN(mediaAgentId, i)

MM_PROC_FAMILY(MMSummPageGetMADetails)
