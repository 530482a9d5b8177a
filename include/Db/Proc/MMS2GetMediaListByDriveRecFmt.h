// Binding of the procedure MMS2GetMediaListByDriveRecFmt: the sides of the
// media of a drive's library whose media type the drive's recording formats
// take, one row per side, with the flags that mark cleaning, WORM, aged and
// deprecatable media.  Input: the drive id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaListByDriveRecFmt(PROC, COL, IN)  \
  PROC("MMS2GetMediaListByDriveRecFmt", "00010005007200030000") \
  COL(o_mediaId, i)                                             \
  COL(o_mediabarCode, sN<256>)                                  \
  COL(o_mediaTypeId, i)                                         \
  COL(o_mediaTypeName, sN<256>)                                 \
  COL(o_isCleaningMedia, i)                                     \
  COL(o_isWormMedia, i)                                         \
  COL(o_libraryId, i)                                           \
  COL(o_reservationId, i)                                       \
  COL(o_isAged, i)                                              \
  COL(o_mediaSideId, i)                                         \
  COL(o_sideName, sN<256>)                                      \
  COL(o_isDeprecatable, i)                                      \
  IN(driveId, i)

MM_PROC_FAMILY(MMS2GetMediaListByDriveRecFmt)
