// Binding of the procedure MMSummPageGetContainer: the summary page of one media container
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetContainer, MMSummPageGetContainer_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetContainer(PROC, COL, IN)  \
  PROC("MMSummPageGetContainer", "00010005019000020000") \
  IN(userId, i)                                          \
  IN(localeId, i)                                        \
  IN(containerId, i)

MM_PROC_FAMILY(MMSummPageGetContainer)
