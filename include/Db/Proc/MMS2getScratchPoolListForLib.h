// Binding of the procedure MMS2getScratchPoolListForLib: the spare media
// groups of a library (its media groups of no system kind), one row each with
// id and name.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2getScratchPoolListForLib(PROC, COL, IN)  \
  PROC("MMS2getScratchPoolListForLib", "00010002029400030000") \
  COL(scratchPoolId, i)                                        \
  COL(scratchPoolName, uN<1021>)                               \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2getScratchPoolListForLib)
