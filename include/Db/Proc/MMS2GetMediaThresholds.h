// Binding of the procedure MMS2GetMediaThresholds: the expiry thresholds of
// media types, one row each.  Input: a media type id (0: every media type).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaThresholds(PROC, COL, IN) \
  PROC("MMS2GetMediaThresholds", "00010001030400040000") \
  COL(mediaTypeId, i)                                    \
  COL(mediaTypeName, sN<256>)                            \
  COL(numOfSoftErrsThreshold, i)                         \
  COL(numOfHardErrsThreshold, i)                         \
  COL(numOfReusesThreshold, i)                           \
  COL(monthsInUseThreshold, i)                           \
  COL(isWormMedia, i)                                    \
  COL(shortLengthDurabilityThreshold, i)                 \
  IN(mediaTypeId, i)

MM_PROC_FAMILY(MMS2GetMediaThresholds)
