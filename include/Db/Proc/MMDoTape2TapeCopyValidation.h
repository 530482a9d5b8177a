// Binding of the procedure MMDoTape2TapeCopyValidation: whether one tape-to-tape
// copy (assigned medium onto spare medium through a media agent) may run,
// as exactly one row: o_errorCode 0 when it may, else a media manager error
// code whose text the error translation gives.  Inputs: the assigned and the
// spare media id, their libraries as the media table gives them, the media
// agent's client id, and a reserved value (callers pass 0).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMDoTape2TapeCopyValidation(PROC, COL, IN)  \
  PROC("MMDoTape2TapeCopyValidation", "00010001000200080000") \
  COL(o_errorCode, i)                                         \
  COL(o_shouldFail, i)                                        \
  IN(assignedMediaId, i)                                      \
  IN(spareMediaId, i)                                         \
  IN(sourceLibraryId, i)                                      \
  IN(targetLibraryId, i)                                      \
  IN(mediaAgentId, i)                                         \
  IN(reserved, i)

MM_PROC_FAMILY(MMDoTape2TapeCopyValidation)
