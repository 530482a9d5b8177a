// Binding of the procedure MMS2GetNonMagLibMediaTypeList: the media types that
// the drives of a tape (non-disk) library take, one row each, with their
// cleaning and WORM flags and compatibilityType 2 (listed).  Input: the
// library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetNonMagLibMediaTypeList(PROC, COL, IN)  \
  PROC("MMS2GetNonMagLibMediaTypeList", "00010002027800020000") \
  COL(mediaTypeId, i)                                           \
  COL(mediaTypeName, sN<256>)                                   \
  COL(isCleaningMedia, i)                                       \
  COL(isWormMedia, i)                                           \
  COL(compatibilityType, i)                                     \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetNonMagLibMediaTypeList)
