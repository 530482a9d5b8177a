// Binding of the procedure MMS2GetBarCodePatternsList: every barcode pattern
// with its condition values and the OR of its condition bits, one row each.
// Input: a spare group id (0: none), whose patterns come back selected.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetBarCodePatternsList(PROC, COL, IN) \
  PROC("MMS2GetBarCodePatternsList", "00010002020800020000") \
  COL(o_patternId, i)                                        \
  COL(o_flag, i)                                             \
  COL(o_patternName, sN<256>)                                \
  COL(o_descript, sN<256>)                                   \
  COL(o_patternParamBeginsWith, sN<256>)                     \
  COL(o_patternParamEndsWith, sN<256>)                       \
  COL(o_patternParamContains, sN<256>)                       \
  COL(o_patternParamExcludes, sN<256>)                       \
  COL(o_patternParamRangeFrom, sN<256>)                      \
  COL(o_patternParamRangeTo, sN<256>)                        \
  COL(o_patternParamExcludeRangeFrom, sN<256>)               \
  COL(o_patternParamExcludeRangeTo, sN<256>)                 \
  COL(o_OredPatternType, i)                                  \
  COL(o_isSelected, i)                                       \
  IN(spareGroupId, i)

MM_PROC_FAMILY(MMS2GetBarCodePatternsList)
