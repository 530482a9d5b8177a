// Binding of the procedure MMSummPageGetMediaInLibrary: the summary page of the media in one library
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetMediaInLibrary, MMSummPageGetMediaInLibrary_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetMediaInLibrary(PROC, COL, IN)  \
  PROC("MMSummPageGetMediaInLibrary", "00010003019800020000") \
  IN(userId, i)                                               \
  IN(localeId, i)                                             \
  IN(libraryId, i)

MM_PROC_FAMILY(MMSummPageGetMediaInLibrary)
