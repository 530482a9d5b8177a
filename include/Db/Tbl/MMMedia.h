// Binding of the table MMMedia: one medium per row, with its identity
// (media id, unique id, barcode), media type, holding and last writing
// library, spare media group, location, status, counters, times, retention
// and pinning.  MMMedia_t is also the record the media data-access class
// fills; it owns its Descript text.  Two foreign keys name MMLibrary and two
// name MMSpareGroup; the row descriptor keeps one entry per referenced table,
// so only the later of each pair (LastWriteLibraryId, origSpareGroupId)
// remains.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMMedia(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMMedia", "1.51.210.7")                                             \
  COL(MediaId, i)                                                            \
  COL(UniqueId, sN<301>)                                                     \
  COL(BarCode, sN<257>)                                                      \
  COL(MediaTypeId, i)                                                        \
  COL(CreationTime, x)                                                       \
  COL(NumberOfReUses, i)                                                     \
  COL(LastRestoreTime, x)                                                    \
  COL(LastBackupTime, x)                                                     \
  COL(LibraryId, i)                                                          \
  COL(SpareGroupId, i)                                                       \
  COL(LastExportTime, x)                                                     \
  COL(MediaLocation, i)                                                      \
  COL(ExternalGUID, sN<34>)                                                  \
  COL(MediaFlags, i)                                                         \
  COL(IsOMLWritten, i)                                                       \
  COL(MediaStatusReason, i)                                                  \
  COL(ExportLocationId, i)                                                   \
  COL(LastWriteLibraryId, i)                                                 \
  COL(Attributes, i)                                                         \
  COL(ContainerId, i)                                                        \
  COL(OverWriteJobId, b)                                                     \
  COL(origYDdomionID, i)                                                     \
  COL(origYDmediaID, i)                                                      \
  COL(Descript, u)                                                           \
  COL(NumberOfSideOverwrites, i)                                             \
  COL(ScheduleRunId, b)                                                      \
  COL(retentionFlags, i)                                                     \
  COL(retentionExpireTime, b)                                                \
  COL(IsAged, i)                                                             \
  COL(IsInMediaGroup, i)                                                     \
  COL(PinMediaExpireTime, i)                                                 \
  COL(origSpareGroupId, i)                                                   \
  COL(RMSpareStatus, i)                                                      \
  COL(RMSpareStatusUpdateTime, i)                                            \
  COL(ExtendedAttributes, i)                                                 \
  COL(minRetentionTime, b)                                                   \
  COL(HwEncKey, sN<115>)                                                     \
  KEY(MediaId)                                                               \
  IDENTITY(MediaId)                                                          \
  FOREIGN_KEY(MediaTypeId, MMMediaType, MediaTypeId)                         \
  FOREIGN_KEY(LibraryId, MMLibrary, LibraryId)                               \
  FOREIGN_KEY(SpareGroupId, MMSpareGroup, SpareGroupId)                      \
  FOREIGN_KEY(ExportLocationId, MMExportLocation, ExportLocationId)          \
  FOREIGN_KEY(LastWriteLibraryId, MMLibrary, LibraryId)                      \
  FOREIGN_KEY(ContainerId, MMContainer, ContainerId)                         \
  FOREIGN_KEY(origSpareGroupId, MMSpareGroup, SpareGroupId)

MM_TABLE_FAMILY(MMMedia)
