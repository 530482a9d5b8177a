// Binding of the procedure MMS2GetDrivePoolMAsForLibrary: the media agents
// that have a drive pool in a library, one row each.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDrivePoolMAsForLibrary(PROC, COL, IN)  \
  PROC("MMS2GetDrivePoolMAsForLibrary", "00010001030400020000") \
  COL(hostClientId, i)                                          \
  COL(hostName, sN<256>)                                        \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetDrivePoolMAsForLibrary)
