// Binding of the procedure MMS2GetMediaAGCInfo: the storage policy copy and
// storage policy whose media group holds a medium, as one row, none for a
// medium in no media group.  Input: the media id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaAGCInfo(PROC, COL, IN)  \
  PROC("MMS2GetMediaAGCInfo", "00010002029400020000") \
  COL(copyId, i)                                      \
  COL(copyName, uN<1021>)                             \
  COL(spId, i)                                        \
  COL(spName, uN<1021>)                               \
  COL(libraryId, i)                                   \
  COL(drivePoolId, i)                                 \
  COL(scratchPoolId, i)                               \
  IN(mediaId, i)

MM_PROC_FAMILY(MMS2GetMediaAGCInfo)
