// Binding of the procedure MMS2GetCompleteSlotView: the slots of a library
// with the medium or drive of each, one row per slot.  Inputs: the library
// id and the slot view selector.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetCompleteSlotView(PROC, COL, IN)  \
  PROC("MMS2GetCompleteSlotView", "00010002029400020000") \
  COL(o_slotId, i)                                        \
  COL(o_slotName, sN<256>)                                \
  COL(o_BarCode, sN<256>)                                 \
  COL(o_mediaId, i)                                       \
  COL(o_isOccupied, i)                                    \
  COL(o_ElementAddress, i)                                \
  COL(o_slotType, i)                                      \
  COL(o_driveId, i)                                       \
  COL(o_driveName, uN<1021>)                              \
  IN(libraryId, i)                                        \
  IN(selector, i)

MM_PROC_FAMILY(MMS2GetCompleteSlotView)
