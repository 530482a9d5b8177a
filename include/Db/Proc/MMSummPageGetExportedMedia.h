// Binding of the procedure MMSummPageGetExportedMedia: the summary page of the exported media of one library
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetExportedMedia, MMSummPageGetExportedMedia_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetExportedMedia(PROC, COL, IN)  \
  PROC("MMSummPageGetExportedMedia", "00010003019800060000") \
  IN(userId, i)                                              \
  IN(localeId, i)                                            \
  IN(libraryId, i)

MM_PROC_FAMILY(MMSummPageGetExportedMedia)
