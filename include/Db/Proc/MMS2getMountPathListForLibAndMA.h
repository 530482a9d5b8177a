// Binding of the procedure MMS2getMountPathListForLibAndMA: the rows of
// MMS2getMountPathListForLib (same columns, same order) kept to one media
// agent.  Inputs: the library id and the media agent's client id.
#pragma once

#include "Db/CallFamily.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"

#define MM_FAMILY_MMS2getMountPathListForLibAndMA(PROC, COL, IN)  \
  PROC("MMS2getMountPathListForLibAndMA", "00010003019000080000") \
  MM_MOUNT_PATH_LIST_COLUMNS(COL)                                 \
  IN(libraryId, i)                                                \
  IN(mediaAgentId, i)

MM_PROC_FAMILY(MMS2getMountPathListForLibAndMA)
