// Binding of the procedure MMSummPageGetTapeLibrary: the summary page of one tape library
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetTapeLibrary, MMSummPageGetTapeLibrary_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetTapeLibrary(PROC, COL, IN)  \
  PROC("MMSummPageGetTapeLibrary", "00010021004000150000") \
  IN(userId, i)                                            \
  IN(localeId, i)                                          \
  IN(libraryId, i)

MM_PROC_FAMILY(MMSummPageGetTapeLibrary)
