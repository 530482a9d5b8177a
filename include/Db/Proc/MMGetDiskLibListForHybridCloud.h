// Binding of the procedure MMGetDiskLibListForHybridCloud: the disk
// libraries offered as hybrid cloud targets of a library, as one XML text in
// its one column, read through
// SprocWrapper<MMGetDiskLibListForHybridCloud, MMGetDiskLibListForHybridCloud_t>.
// Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDiskLibListForHybridCloud(PROC, COL, IN)  \
  PROC("MMGetDiskLibListForHybridCloud", "00010001000200030000") \
  COL(o_xml, s)                                                  \
  IN(libraryId, i)

MM_PROC_FAMILY(MMGetDiskLibListForHybridCloud)
