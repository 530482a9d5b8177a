// Binding of the procedure MMSummPageGetDrivePool: the summary page of one drive pool
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetDrivePool, MMSummPageGetDrivePool_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetDrivePool(PROC, COL, IN)  \
  PROC("MMSummPageGetDrivePool", "00010007019400020000") \
  IN(userId, i)                                          \
  IN(localeId, i)                                        \
  IN(drivePoolId, i)

MM_PROC_FAMILY(MMSummPageGetDrivePool)
