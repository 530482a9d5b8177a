// Binding of the procedure MMS2GetLibraryThresholds: the error thresholds of
// library types, one row each.  Input: a library type id (0: every library
// type).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetLibraryThresholds(PROC, COL, IN) \
  PROC("MMS2GetLibraryThresholds", "00010001030400030000") \
  COL(libraryTypeId, i)                                    \
  COL(libraryTypeName, sN<256>)                            \
  COL(softErrsSinceFixThreshold, i)                        \
  COL(softErrsLifeTimeThreshold, i)                        \
  COL(hardErrsSinceFixThreshold, i)                        \
  COL(hardErrsLifeTimeThreshold, i)                        \
  IN(libraryTypeId, i)

MM_PROC_FAMILY(MMS2GetLibraryThresholds)
