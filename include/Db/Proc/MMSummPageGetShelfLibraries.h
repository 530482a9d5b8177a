// Binding of the procedure MMSummPageGetShelfLibraries: the summary page of the shelf libraries
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetShelfLibraries, MMSummPageGetShelfLibraries_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetShelfLibraries(PROC, COL, IN)  \
  PROC("MMSummPageGetShelfLibraries", "00010006019000020000") \
  IN(userId, i)                                               \
  IN(localeId, i)

MM_PROC_FAMILY(MMSummPageGetShelfLibraries)
