// Binding of the procedure MMGetLibrariesWithSpareMediaForTTC: the libraries
// that hold spare media onto which a medium can be copied tape to tape, one
// row per library (id and display name) in library id order, none when nothing
// fits.  Inputs: the media id, the requesting user's id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetLibrariesWithSpareMediaForTTC(PROC, COL, IN)  \
  PROC("MMGetLibrariesWithSpareMediaForTTC", "00010001000200040000") \
  COL(o_libraryId, i)                                                \
  COL(o_libraryName, sN<385>)                                        \
  IN(mediaId, i)                                                     \
  IN(userId, i)

MM_PROC_FAMILY(MMGetLibrariesWithSpareMediaForTTC)
