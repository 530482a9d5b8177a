// Binding of the procedure MMS2GetErasableMediaAndSideList: the sides of the
// media of a library that are marked erasable, one row per side.  The ninth
// column's name is spelled MediaIsInMediaGrouip.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetErasableMediaAndSideList(PROC, COL, IN)  \
  PROC("MMS2GetErasableMediaAndSideList", "00010001030400020000") \
  COL(MediaId, i)                                                 \
  COL(MediaBarCode, sN<256>)                                      \
  COL(MediaUniqueId, sN<256>)                                     \
  COL(MediaTypeId, i)                                             \
  COL(MediaAttributes, i)                                         \
  COL(MediaSideId, i)                                             \
  COL(MediaSideName, sN<256>)                                     \
  COL(MediaIsAged, i)                                             \
  COL(MediaIsInMediaGrouip, i)                                    \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetErasableMediaAndSideList)
