// Binding of the procedure MMSummPageGetMediaByGroup: the summary page of the media of one media group
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetMediaByGroup, MMSummPageGetMediaByGroup_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetMediaByGroup(PROC, COL, IN)  \
  PROC("MMSummPageGetMediaByGroup", "00010005008800010000") \
  IN(userId, i)                                             \
  IN(localeId, i)                                           \
  IN(spareGroupId, i)

MM_PROC_FAMILY(MMSummPageGetMediaByGroup)
