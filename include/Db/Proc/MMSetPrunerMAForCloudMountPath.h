// Binding of the procedure MMSetPrunerMAForCloudMountPath: sets the pruner
// media agent flag on the data paths that serve a cloud mount path and
// answers a result code in one row (0: set).  Input: the mount path id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSetPrunerMAForCloudMountPath(PROC, COL, IN)  \
  PROC("MMSetPrunerMAForCloudMountPath", "00010001000200050000") \
  COL(o_retCode, i)                                              \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMSetPrunerMAForCloudMountPath)
