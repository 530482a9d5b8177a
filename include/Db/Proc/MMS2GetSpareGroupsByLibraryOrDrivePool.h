// Binding of the procedure MMS2GetSpareGroupsByLibraryOrDrivePool: the spare
// media groups chosen by library, by drive pool and by media type, one row
// each.  Inputs: a library id, a drive pool id, a media type id (0: not
// given; a library or a drive pool must be).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetSpareGroupsByLibraryOrDrivePool(PROC, COL, IN)  \
  PROC("MMS2GetSpareGroupsByLibraryOrDrivePool", "00010002029400020000") \
  COL(o_spareGroupId, i)                                                 \
  COL(o_spareGroupName, uN<1021>)                                        \
  COL(o_LowWaterMark, i)                                                 \
  COL(o_SpareGroupType, i)                                               \
  COL(o_IsLowWaterMark, i)                                               \
  COL(o_HighWaterMark, i)                                                \
  COL(o_Attributes, i)                                                   \
  COL(o_MediaTypeId, i)                                                  \
  COL(o_LibraryId, i)                                                    \
  IN(libraryId, i)                                                       \
  IN(drivePoolId, i)                                                     \
  IN(mediaTypeId, i)

MM_PROC_FAMILY(MMS2GetSpareGroupsByLibraryOrDrivePool)
