// Binding of the procedure MMGetCompatibleListOfMediaForTape2TapeCopy: the
// spare media of a target library that can take a tape-to-tape copy of a
// medium, one row per spare medium with its spare media group and library,
// grouped by spare media group.  Inputs: the media id of the medium to copy,
// the target library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetCompatibleListOfMediaForTape2TapeCopy(PROC, COL, IN)  \
  PROC("MMGetCompatibleListOfMediaForTape2TapeCopy", "00010001000200040000") \
  COL(o_mediaId, i)                                                          \
  COL(o_barcode, sN<257>)                                                    \
  COL(o_spareGroupId, i)                                                     \
  COL(o_spareGroupName, sN<385>)                                             \
  COL(o_libraryId, i)                                                        \
  COL(o_libraryName, sN<385>)                                                \
  IN(mediaId, i)                                                             \
  IN(targetLibraryId, i)

MM_PROC_FAMILY(MMGetCompatibleListOfMediaForTape2TapeCopy)
