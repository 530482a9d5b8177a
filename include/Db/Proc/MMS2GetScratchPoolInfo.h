// Binding of the procedure MMS2GetScratchPoolInfo: the properties of one
// spare or unidentified media group as exactly one row (its name first, no id
// column), none for a group that does not exist; defaultMediaTypeId is 0 when
// the group has no default media type.  Input: the media group id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetScratchPoolInfo(PROC, COL, IN)  \
  PROC("MMS2GetScratchPoolInfo", "00010003029400020000") \
  COL(scratchPoolName, uN<1021>)                         \
  COL(lowWaterMark, i)                                   \
  COL(highWaterMark, i)                                  \
  COL(attributes, i)                                     \
  COL(numMedia, i)                                       \
  COL(lastUpdateTime, i)                                 \
  COL(scratchPoolType, i)                                \
  COL(libraryId, i)                                      \
  COL(defaultMediaTypeId, i)                             \
  COL(defaultMediaTypeName, sN<256>)                     \
  IN(groupId, i)

MM_PROC_FAMILY(MMS2GetScratchPoolInfo)
