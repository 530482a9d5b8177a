// Binding of the procedure MMSummPageGetMA: the summary page of the media agents
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetMA, MMSummPageGetMA_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetMA(PROC, COL, IN)  \
  PROC("MMSummPageGetMA", "00010010019000020000") \
  IN(userId, i)                                   \
  IN(localeId, i)

MM_PROC_FAMILY(MMSummPageGetMA)
