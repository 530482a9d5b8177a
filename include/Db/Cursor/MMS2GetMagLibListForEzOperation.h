// Binding of the query MMS2GetMagLibListForEzOperation: every mount path of
// every disk library with its capacity, free space, the library's low water
// mark and the global parameter "Tavrido", one row per mount path.  Input:
// an int that the batch does not use (callers pass 2).
#pragma once

#include "Db/CallFamily.h"

#define MM_BATCH_MMS2GetMagLibListForEzOperation                                                         \
  "\tSELECT  ml.libraryId, tmp.MountPathName, \n"                                                        \
  "\t\t\t\tISNULL((SELECT Cast((Cast(Value as nvarchar(16))) as integer) From OxGlobalParam WHERE Name " \
  "= "                                                                                                   \
  "'Tavrido'), 0), \n"                                                                                   \
  "\t\t\t\tms.TotalSpaceMB, ms.FreeBytesMB, ml.LowWaterMarkMB \n"                                        \
  "\tFROM\tMMLibrary ml, MMMedia mm, MMMediaSide ms, MMMountPath mp, MMS2getMountPathNameGUIView tmp \n" \
  "\tWHERE\tml.LibraryTypeId = 3 AND ml.LibraryId = mm.LibraryId AND mm.MediaId = ms.MediaId \n"         \
  "\tAND\t\tms.MediaSideId = mp.MediaSideId \n"                                                          \
  "\tAND\t\tmp.MountPathId = tmp.MountPathId"

#define MM_FAMILY_MMS2GetMagLibListForEzOperation(QUERY, COL, IN)                     \
  QUERY("MMS2GetMagLibListForEzOperation", MM_BATCH_MMS2GetMagLibListForEzOperation) \
  COL(o_libraryId, i)                                                                \
  COL(o_mountPathName, uN<4097>)                                                     \
  COL(o_isTavrido, i)                                                                \
  COL(o_totalCapacityMB, b)                                                          \
  COL(o_freeSpaceLeftMB, b)                                                          \
  COL(o_lowWaterMarkMB, i)                                                           \
  IN(unused, i)

MM_QUERY_FAMILY(MMS2GetMagLibListForEzOperation)
