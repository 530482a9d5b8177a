// Binding of the procedure MMS2GetCapListForLib: one row per CAP slot
// (cartridge access port) of a library.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetCapListForLib(PROC, COL, IN)  \
  PROC("MMS2GetCapListForLib", "00010002030400020000") \
  COL(SlotId, i)                                       \
  COL(SlotName, sN<256>)                               \
  COL(isOccupied, i)                                   \
  COL(isAccessible, i)                                 \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetCapListForLib)
