// Binding of the table MMVolume: one volume per row, the recorded content of
// one side of a medium, with its counters, sizes, state, and the medium,
// side, media group, recording format, store and mount path it belongs to.
#pragma once

#include "Db/TableFamily.h"

// Gives the volume table as entries handed to the macros named in the parameter list, so the
// expansion, not the list, settles what code an entry becomes. VolumeId is both key and identity,
// so it alone tells one row from another. The FOREIGN_KEY entries name the row's own column, then
// the other table, then the column there; they cover recording format, medium, side and media
// group. SIDBStoreId and CurrMountPathId have no such entry, so the list does not tie them to a
// table. Each entry but the last needs its closing backslash, or the list ends early.
#define MM_FAMILY_MMVolume(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMVolume", "1.42.200.13")                                            \
  COL(VolumeId, i)                                                            \
  COL(VolumeName, sN<113>)                                                    \
  COL(CreationTime, x)                                                        \
  COL(VolumeFlags, i)                                                         \
  COL(VolumeInitialized, i)                                                   \
  COL(FlushBlockSizeKB, i)                                                    \
  COL(NumberOfRestores, i)                                                    \
  COL(NumberOfBackups, i)                                                     \
  COL(NumberOfMounts, i)                                                      \
  COL(NumberOfSoftErrors, i)                                                  \
  COL(NumberOfHardErrors, i)                                                  \
  COL(LastRestoreTime, x)                                                     \
  COL(LastBackupTime, x)                                                      \
  COL(LogicalBytesMB, i)                                                      \
  COL(PhysicalBytesMB, i)                                                     \
  COL(NumberOfActiveFiles, i)                                                 \
  COL(LastFile, i)                                                            \
  COL(RecordingFormatId, i)                                                   \
  COL(ExternalGUID, sN<34>)                                                   \
  COL(OMLVersion, i)                                                          \
  COL(VolumeState, i)                                                         \
  COL(VolumeFullReason, i)                                                    \
  COL(VolumeFullTime, i)                                                      \
  COL(VolumeFullJobId, b)                                                     \
  COL(origYDdomionID, i)                                                      \
  COL(origYDvolumeID, i)                                                      \
  COL(MediaId, i)                                                             \
  COL(MediaSideId, i)                                                         \
  COL(Attributes, i)                                                          \
  COL(MediaGroupId, i)                                                        \
  COL(ReformatTime, x)                                                        \
  COL(RMSpareStatus, i)                                                       \
  COL(RMSpareStatusUpdateTime, i)                                             \
  COL(SIDBStoreId, i)                                                         \
  COL(SiloStatus, i)                                                          \
  COL(CurrMountPathId, i)                                                     \
  COL(FailureErrorCode, i)                                                    \
  COL(MMSpareStatus, i)                                                       \
  COL(LastSizeUpdateTime, x)                                                  \
  KEY(VolumeId)                                                               \
  IDENTITY(VolumeId)                                                          \
  FOREIGN_KEY(RecordingFormatId, MMRecordingFormats, RecordingFormatId)       \
  FOREIGN_KEY(MediaId, MMMedia, MediaId)                                      \
  FOREIGN_KEY(MediaSideId, MMMediaSide, MediaSideId)                          \
  FOREIGN_KEY(MediaGroupId, MMMediaGroup, MediaGroupId)

// Expands the list above under this name. Before changing or copying a time column, look at its
// type code, because they differ: CreationTime, LastRestoreTime, LastBackupTime, ReformatTime and
// LastSizeUpdateTime have x, while VolumeFullTime and RMSpareStatusUpdateTime have i. Likewise
// VolumeFullJobId has b, where VolumeId, MediaId and the other ids have i. A name in a KEY,
// IDENTITY or FOREIGN_KEY entry must be spelled exactly as in its COL entry, since macro arguments
// are case-sensitive.
MM_TABLE_FAMILY(MMVolume)
