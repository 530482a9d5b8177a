// Binding of the table MMMountPath: one mount path of a disk or cloud library
// per row.  MMMountPath_t is also the record that MMMountPathDB fills, so its
// field order and widths are a contract with that class.  UserPassword holds
// the stored (encrypted) form as the table keeps it; nothing here decrypts or
// logs it.
#pragma once

#include "Db/TableFamily.h"

// Lays out the mount path row as an ordered list of macro calls that MM_TABLE_FAMILY expands into
// the binding. Each row is tied to a media side, a master pool and a library through three foreign
// keys. The library can thus be reached directly through LibraryId or by way of MMMasterPool,
// which has a LibraryId too, and the list has no rule that makes the two agree. Code that moves a
// path to another pool has to consider both columns.
#define MM_FAMILY_MMMountPath(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMMountPath", "1.40.2.2")                                               \
  COL(MountPathId, i)                                                            \
  COL(MountPathName, uN<4097>)                                                   \
  COL(MediaSideId, i)                                                            \
  COL(UserName, sN<1025>)                                                        \
  COL(UserPassword, sN<2049>)                                                    \
  COL(IsEnabled, i)                                                              \
  COL(NumberOfWriters, i)                                                        \
  COL(MaxConcurrentWriters, i)                                                   \
  COL(CurrentFileMarker, i)                                                      \
  COL(IsOffline, i)                                                              \
  COL(OfflineReason, i)                                                          \
  COL(MountPathTypeId, i)                                                        \
  COL(OffLineTimeStamp, x)                                                       \
  COL(origYDdomionID, i)                                                         \
  COL(origYDmediaSideID, i)                                                      \
  COL(MaxDataToWriteMB, i)                                                       \
  COL(MagneticSpaceRsrvInMB, i)                                                  \
  COL(Attribute, i)                                                              \
  COL(MasterPoolId, i)                                                           \
  COL(LibraryId, i)                                                              \
  COL(RMStatus, i)                                                               \
  COL(RMStatusUpdateTime, i)                                                     \
  COL(OrigYDMountPathId, i)                                                      \
  COL(MagneticChunkFileIncrSizeMB, i)                                            \
  COL(MountPathOfflineReasonEventId, i)                                          \
  COL(StagingMountPathId, i)                                                     \
  KEY(MountPathId)                                                               \
  FOREIGN_KEY(MediaSideId, MMMediaSide, MediaSideId)                             \
  FOREIGN_KEY(MasterPoolId, MMMasterPool, MasterPoolId)                          \
  FOREIGN_KEY(LibraryId, MMLibrary, LibraryId)

// MountPathId is the key but has no IDENTITY entry, unlike LibraryId in MMLibrary, so do not
// assume that the two tables treat new ids alike. StagingMountPathId has no FOREIGN_KEY entry.
// Column names are case-sensitive identifiers in C++: this table has OffLineTimeStamp where
// MMLibrary has OfflineTimeStamp, and OrigYDMountPathId starts with a capital while origYDdomionID
// does not.
MM_TABLE_FAMILY(MMMountPath)
