// Binding of the procedure MMS2GetMediaGroupListForLibByMGType: the media
// groups of one type (4 unidentified, 8 deprecated, 16 foreign, 32 cleaning,
// 64 aged, 128 catalog) in a library, one row each.  Inputs: the library id,
// the media group type.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaGroupListForLibByMGType(PROC, COL, IN)  \
  PROC("MMS2GetMediaGroupListForLibByMGType", "00010002029400030000") \
  COL(o_GroupId, i)                                                   \
  COL(o_GroupName, uN<1021>)                                          \
  COL(o_lowWaterMark, i)                                              \
  COL(o_lastUpdateTime, i)                                            \
  COL(o_defaultMediaType, i)                                          \
  COL(o_defMediaTypeName, sN<256>)                                    \
  IN(libraryId, i)                                                    \
  IN(groupType, i)

MM_PROC_FAMILY(MMS2GetMediaGroupListForLibByMGType)
