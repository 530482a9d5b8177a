// Binding of the procedure MMS2GetDriveThresholds: the cleaning and
// maintenance thresholds of drive types, one row each (usage in minutes).
// Input: a drive type id (0: every drive type).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDriveThresholds(PROC, COL, IN) \
  PROC("MMS2GetDriveThresholds", "00010001030400030000") \
  COL(driveTypeId, i)                                    \
  COL(driveTypeName, sN<256>)                            \
  COL(softErrsSinceCleanThreshold, i)                    \
  COL(softErrsLifeTimeThreshold, i)                      \
  COL(hardErrsSinceCleanThreshold, i)                    \
  COL(hardErrsLifeTimeThreshold, i)                      \
  COL(mtsUsedSinceCleanThreshold, i)                     \
  COL(mtsUsedLifeTimeThreshold, i)                       \
  COL(cleaningDurationSec, i)                            \
  IN(driveTypeId, i)

MM_PROC_FAMILY(MMS2GetDriveThresholds)
