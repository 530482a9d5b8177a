// Binding of the procedure MMGetMagLibMaintenance: one row per mount path of
// a disk library, with its device and maintenance figures.  Input: the
// library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMagLibMaintenance(PROC, COL, IN)  \
  PROC("MMGetMagLibMaintenance", "00010015019000030000") \
  COL(o_deviceId, i)                                     \
  COL(o_deviceName, sN<256>)                             \
  COL(o_mountPathID, i)                                  \
  COL(o_mountPathName, uN<1021>)                         \
  COL(o_cummulateiveSizeMB, b)                           \
  COL(o_DateLastFragAnalysis, i)                         \
  COL(o_DateLastVolRecon, i)                             \
  COL(o_LastAnalyzedFrag, i)                             \
  IN(libraryId, i)

MM_PROC_FAMILY(MMGetMagLibMaintenance)
