// Binding of the table archGroup: one storage policy per row.  The class name
// (and the row descriptor's table name) is ArchGroup; the database object is
// archGroup.  ArchGroup_t is also the record the storage policy data-access
// classes fill, so its field order, widths and text sizes are fixed.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_ArchGroup(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("archGroup", "1.49.66.4")                                                \
  COL(id, i)                                                                     \
  COL(defaultCopy, i)                                                            \
  COL(name, uN<577>)                                                             \
  COL(description, u)                                                            \
  COL(maxStreams, i)                                                             \
  COL(type, i)                                                                   \
  COL(incrSP, i)                                                                 \
  COL(origYDdomionID, i)                                                         \
  COL(origYDarchGroupId, i)                                                      \
  COL(defaultSnapCopy, i)                                                        \
  COL(SIBlockSizeKB, i)                                                          \
  COL(AuxCopyAlertGB, i)                                                         \
  COL(AuxCopyAlertDays, i)                                                       \
  COL(flags, i)                                                                  \
  COL(mediaPassword, sN<2049>)                                                   \
  COL(TimeZoneType, i)                                                           \
  COL(TimeZone, sN<256>)                                                         \
  COL(SubclientExtensionTimeStamp, i)                                            \
  COL(SubclientExtensionTimeStampEncrypted, sN<2049>)                            \
  COL(logSP, i)                                                                  \
  KEY(id)                                                                        \
  IDENTITY(id)

MM_TABLE_FAMILY(ArchGroup)
