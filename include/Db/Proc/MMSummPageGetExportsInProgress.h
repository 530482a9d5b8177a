// Binding of the procedure MMSummPageGetExportsInProgress: the summary page of the exports under way in one library
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetExportsInProgress, MMSummPageGetExportsInProgress_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetExportsInProgress(PROC, COL, IN)  \
  PROC("MMSummPageGetExportsInProgress", "00010002029400010000") \
  IN(userId, i)                                                  \
  IN(localeId, i)                                                \
  IN(libraryId, i)

MM_PROC_FAMILY(MMSummPageGetExportsInProgress)
