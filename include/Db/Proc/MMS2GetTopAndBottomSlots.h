// Binding of the procedure MMS2GetTopAndBottomSlots: the top slot of a
// library as the first row and its bottom slot as the second.  Input: the
// library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetTopAndBottomSlots(PROC, COL, IN)  \
  PROC("MMS2GetTopAndBottomSlots", "00010001030400020000") \
  COL(o_SlotId, i)                                         \
  COL(o_ElementAddress, i)                                 \
  COL(o_SlotName, sN<256>)                                 \
  COL(o_MediaBarCode, sN<256>)                             \
  COL(o_MediaId, i)                                        \
  COL(o_IsOccupied, i)                                     \
  COL(o_SlotType, sN<256>)                                 \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetTopAndBottomSlots)
