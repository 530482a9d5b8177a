// Binding of the table archGroupCopy: one copy of a storage policy per row.  The
// class name (and the row descriptor's table name) is ArchGroupCopy; the
// database object is archGroupCopy.  ArchGroupCopy_t is also the record the
// storage policy data-access classes fill, so its layout is fixed.
#pragma once

#include "Db/TableFamily.h"

// Gives the full column list of archGroupCopy, from which MM_TABLE_FAMILY builds the binding under
// the class name ArchGroupCopy. Each row hangs from its policy through archGroupId: copies 30 and
// 31 of policy 12 both hold 12 there and differ in id. The order of the entries is part of the
// record's layout, so a column put in the middle would shift the fields after it. Related columns
// can therefore stand far apart, as startTime and endTime do. The backslashes join the list into
// one logical line, so a line comment inside it would swallow the entries that follow.
#define MM_FAMILY_ArchGroupCopy(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("archGroupCopy", "1.66.54.5")                                                \
  COL(id, i)                                                                         \
  COL(archGroupId, i)                                                                \
  COL(copy, i)                                                                       \
  COL(name, uN<257>)                                                                 \
  COL(flags, i)                                                                      \
  COL(maxMultiplex, i)                                                               \
  COL(isActive, i)                                                                   \
  COL(type, i)                                                                       \
  COL(startTime, x)                                                                  \
  COL(waitForIfOffline, i)                                                           \
  COL(waitForIfBusy, i)                                                              \
  COL(archCheckStartTime, x)                                                         \
  COL(origYDdomionID, i)                                                             \
  COL(origYDarchCopyId, i)                                                           \
  COL(sourceCopyId, i)                                                               \
  COL(delayedDays, i)                                                                \
  COL(maxStreamNum, i)                                                               \
  COL(archCheckValidPeriod, i)                                                       \
  COL(calendarId, i)                                                                 \
  COL(SIDBStoreId, i)                                                                \
  COL(encType, i)                                                                    \
  COL(encKeyLen, i)                                                                  \
  COL(isSnapCopy, i)                                                                 \
  COL(isMirrorCopy, i)                                                               \
  COL(NWWriteSpeed, i)                                                               \
  COL(SIDBSnapIntervalHours, i)                                                      \
  COL(siloAppId, i)                                                                  \
  COL(nDataInstance, i)                                                              \
  COL(description, u)                                                                \
  COL(dedupeFlags, i)                                                                \
  COL(blockCacheValidDays, i)                                                        \
  COL(nSiloStreams, i)                                                               \
  COL(silosInCache, i)                                                               \
  COL(siloRestoreMAClientId, i)                                                      \
  COL(siloRestoreClientId, i)                                                        \
  COL(sealStoreTaskId, i)                                                            \
  COL(extendedFlags, b)                                                              \
  COL(destMediaCopyId, i)                                                            \
  COL(maxCacheDBSizeMB, i)                                                           \
  COL(DDBLimitExtensionTimeStamp, i)                                                 \
  COL(DDBLimitExtensionTimeStampEncrypted, sN<2049>)                                 \
  COL(archCheckValidPeriodType, i)                                                   \
  COL(endTime, x)                                                                    \
  KEY(id)                                                                            \
  IDENTITY(id)                                                                       \
  FOREIGN_KEY(archGroupId, archGroup, id)                                            \
  FOREIGN_KEY(calendarId, APP_CustomCalendar, id)                                    \
  FOREIGN_KEY(sealStoreTaskId, archTask, id)

// The three foreign keys name three different tables, so none displaces another in a row
// descriptor that keeps one entry per referenced table; a second key to archGroup would compete
// with the one on archGroupId. Other columns that hold ids, such as sourceCopyId, SIDBStoreId and
// destMediaCopyId, are plain columns here, and the list declares no reference for them. The flags
// are spread over flags, dedupeFlags and extendedFlags; the last has type b where the others have
// i, so a value should not be moved between them without checking its type. The name passed here
// is the class name, while TABLE and the foreign keys use the database spelling with a small first
// letter.
MM_TABLE_FAMILY(ArchGroupCopy)
