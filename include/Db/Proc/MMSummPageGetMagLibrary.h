// Binding of the procedure MMSummPageGetMagLibrary: the summary page of one magnetic (disk) library
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetMagLibrary, MMSummPageGetMagLibrary_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetMagLibrary(PROC, COL, IN)  \
  PROC("MMSummPageGetMagLibrary", "00010026004000110000") \
  IN(userId, i)                                           \
  IN(localeId, i)                                         \
  IN(libraryId, i)

MM_PROC_FAMILY(MMSummPageGetMagLibrary)
