// Binding of the procedure MMSummPageGetSlots: the summary page of the slots of one library
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetSlots, MMSummPageGetSlots_t>. The slot type
// selects the slots counted (0: every slot).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetSlots(PROC, COL, IN)  \
  PROC("MMSummPageGetSlots", "00010005019800020000") \
  IN(userId, i)                                      \
  IN(localeId, i)                                    \
  IN(libraryId, i)                                   \
  IN(slotType, i)

MM_PROC_FAMILY(MMSummPageGetSlots)
