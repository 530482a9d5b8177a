// Binding of the table MMSpareGroup: one spare media group of a library per
// row (the groups that hold spare media and the special groups of a
// library), with its name, type, default media type, preferred recording
// format, water marks and attribute bits.  MMSpareGroup_t is also the record
// the spare group data-access classes fill and take.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMSpareGroup(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("MMSpareGroup", "1.23.208.2")                                               \
  COL(SpareGroupId, i)                                                              \
  COL(SpareGroupName, uN<769>)                                                      \
  COL(LibraryId, i)                                                                 \
  COL(LowWaterMark, i)                                                              \
  COL(SpareGroupType, i)                                                            \
  COL(LastUpdateTime, x)                                                            \
  COL(ExternalGUID, sN<34>)                                                         \
  COL(IsLowWaterMark, i)                                                            \
  COL(LowWaterMarkTime, x)                                                          \
  COL(HighWaterMark, i)                                                             \
  COL(Attributes, i)                                                                \
  COL(MediaTypeId, i)                                                               \
  COL(UsableSpareCountInLib, i)                                                     \
  COL(PrefferedRecordingFormatId, i)                                                \
  KEY(SpareGroupId)                                                                 \
  IDENTITY(SpareGroupId)                                                            \
  FOREIGN_KEY(LibraryId, MMLibrary, LibraryId)                                      \
  FOREIGN_KEY(MediaTypeId, MMMediaType, MediaTypeId)                                \
  FOREIGN_KEY(PrefferedRecordingFormatId, MMRecordingFormats, RecordingFormatId)

MM_TABLE_FAMILY(MMSpareGroup)
