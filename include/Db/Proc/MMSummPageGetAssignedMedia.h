// Binding of the procedure MMSummPageGetAssignedMedia: the summary page of the media of one library that hold data
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetAssignedMedia, MMSummPageGetAssignedMedia_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetAssignedMedia(PROC, COL, IN)  \
  PROC("MMSummPageGetAssignedMedia", "00010002019600010000") \
  IN(userId, i)                                              \
  IN(localeId, i)                                            \
  IN(libraryId, i)

MM_PROC_FAMILY(MMSummPageGetAssignedMedia)
