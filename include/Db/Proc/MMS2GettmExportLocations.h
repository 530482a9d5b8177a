// Binding of the procedure MMS2GettmExportLocations: the export locations
// that a user may see, one row each, with the number of media at each.
// Input: the user.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GettmExportLocations(PROC, COL, IN)  \
  PROC("MMS2GettmExportLocations", "00010006001200020000") \
  COL(LocationId, i)                                       \
  COL(LocationType, i)                                     \
  COL(LocationName, uN<1021>)                              \
  COL(LocationDesc, uN<1021>)                              \
  COL(o_numMedia, i)                                       \
  IN(userId, i)

MM_PROC_FAMILY(MMS2GettmExportLocations)
