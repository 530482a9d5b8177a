// Binding of the procedure MMSummPageGetLibraries: the summary page of the libraries
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetLibraries, MMSummPageGetLibraries_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetLibraries(PROC, COL, IN)  \
  PROC("MMSummPageGetLibraries", "00010006019000080000") \
  IN(userId, i)                                          \
  IN(localeId, i)

MM_PROC_FAMILY(MMSummPageGetLibraries)
