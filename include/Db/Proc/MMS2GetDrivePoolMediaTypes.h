// Binding of the procedure MMS2GetDrivePoolMediaTypes: the media types that
// the drives of a drive pool can use, one row each.  Input: the drive pool
// id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDrivePoolMediaTypes(PROC, COL, IN)  \
  PROC("MMS2GetDrivePoolMediaTypes", "00010001030400020000") \
  COL(mediaTypeId, i)                                        \
  COL(mediaTypeName, sN<256>)                                \
  COL(isWormMedia, i)                                        \
  IN(drivePoolId, i)

MM_PROC_FAMILY(MMS2GetDrivePoolMediaTypes)
