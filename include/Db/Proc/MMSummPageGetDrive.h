// Binding of the procedure MMSummPageGetDrive: the summary page of one drive
// for the requesting user in the user's language, one XML text read through
// SprocWrapper<MMSummPageGetDrive, MMSummPageGetDrive_t>.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSummPageGetDrive(PROC, COL, IN)  \
  PROC("MMSummPageGetDrive", "00010013000200070000") \
  IN(userId, i)                                      \
  IN(localeId, i)                                    \
  IN(driveId, i)

MM_PROC_FAMILY(MMSummPageGetDrive)
