// Binding of the procedure MMGetMediaAgentsForTape2TapeCopy: the media agents
// (client ids) that control drives of both a source and a target library, one
// row each.  Inputs: the source library id, the target library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMediaAgentsForTape2TapeCopy(PROC, COL, IN)  \
  PROC("MMGetMediaAgentsForTape2TapeCopy", "00010001000200020000") \
  COL(o_clientId, i)                                               \
  IN(sourceLibraryId, i)                                           \
  IN(targetLibraryId, i)

MM_PROC_FAMILY(MMGetMediaAgentsForTape2TapeCopy)
