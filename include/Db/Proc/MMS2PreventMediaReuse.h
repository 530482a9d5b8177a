// Binding of the procedure MMS2PreventMediaReuse: keeps a medium from being
// reused by moving it to a given spare media group, remembering the group it
// came from, and answers exactly one row: ErrorCode 0 when done, and the group
// the medium came from.  Inputs: the media id, the spare media group id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2PreventMediaReuse(PROC, COL, IN)  \
  PROC("MMS2PreventMediaReuse", "00010001030400020000") \
  COL(ErrorCode, i)                                     \
  COL(origSpareGroupId, i)                              \
  IN(mediaId, i)                                        \
  IN(spareGroupId, i)

MM_PROC_FAMILY(MMS2PreventMediaReuse)
