// Binding of the table MMDrive: one drive of a library per row.  MMDrive_t is
// also the record the drive data-access class fills, so its field order, widths
// and text sizes are fixed as declared.  The column names ReadThrougputMBsec,
// WriteThrougputMBsec and LastCleantime are the database's own spelling.
#pragma once

#include "Db/TableFamily.h"

// Thirteen i columns follow one another from FiberChannelPort to MinutesUsedLifeTime. Swapping two
// of them changes neither size nor offsets, so neither the compiler nor a size check notices, yet
// a filled record would show one counter under the other's name. Soft errors, hard errors and
// minutes used each have a SinceClean and a LifeTime column, while restores, backups and mounts
// have LifeTime only. Text bounds vary: a 20-character value fits DriveModel (33) but not
// DriveVendor (17). AliasName and Descript use the u codes, a different text kind from the s codes
// of DriveName and LSResStr.
#define MM_FAMILY_MMDrive(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("MMDrive", "1.52.200.2")                                               \
  COL(DriveId, i)                                                              \
  COL(DriveName, sN<1025>)                                                     \
  COL(AliasName, uN<4097>)                                                     \
  COL(DriveSoftState, i)                                                       \
  COL(DriveEnabled, i)                                                         \
  COL(DriveBroken, i)                                                          \
  COL(CleaningRequired, i)                                                     \
  COL(DriveInstallTime, x)                                                     \
  COL(DriveOccupied, i)                                                        \
  COL(MediaId, i)                                                              \
  COL(MasterPoolId, i)                                                         \
  COL(DriveVendor, sN<17>)                                                     \
  COL(DriveModel, sN<33>)                                                      \
  COL(FirmwareRevision, sN<33>)                                                \
  COL(SerialNumber, sN<33>)                                                    \
  COL(WWNNumber, sN<65>)                                                       \
  COL(FiberChannelPort, i)                                                     \
  COL(ConnectionType, i)                                                       \
  COL(DriveTypeId, i)                                                          \
  COL(DriveNumber, i)                                                          \
  COL(NumRestoresLifeTime, i)                                                  \
  COL(NumBackupsLifeTime, i)                                                   \
  COL(NumMountsLifeTime, i)                                                    \
  COL(NumSoftErrsSinceClean, i)                                                \
  COL(NumSoftErrsLifeTime, i)                                                  \
  COL(NumHardErrsSinceClean, i)                                                \
  COL(NumHardErrsLifeTime, i)                                                  \
  COL(MinutesUsedSinceClean, i)                                                \
  COL(MinutesUsedLifeTime, i)                                                  \
  COL(LastCleantime, x)                                                        \
  COL(LastServiceTime, x)                                                      \
  COL(ExternalGUID, sN<34>)                                                    \
  COL(PrivateData, sN<257>)                                                    \
  COL(OfflineReason, i)                                                        \
  COL(OfflineTimeStamp, x)                                                     \
  COL(VolumeId, i)                                                             \
  COL(MountStatus, i)                                                          \
  COL(LastLogicalUnmountTime, x)                                               \
  COL(LastUseTime, x)                                                          \
  COL(SlotName, sN<33>)                                                        \
  COL(CurrentFileMarker, i)                                                    \
  COL(FileMarkerCacheType, i)                                                  \
  COL(SlotElementAddress, i)                                                   \
  COL(Descript, u)                                                             \
  COL(ReadThrougputMBsec, i)                                                   \
  COL(WriteThrougputMBsec, i)                                                  \
  COL(Attributes, i)                                                           \
  COL(OpPhase, i)                                                              \
  COL(RequestId, i)                                                            \
  COL(RMStatus, i)                                                             \
  COL(RMStatusUpdateTime, i)                                                   \
  COL(SCSIDeviceIdentifier, sN<257>)                                           \
  COL(DriveOfflineReasonEventId, i)                                            \
  COL(origYDId, i)                                                             \
  COL(origDriveId, i)                                                          \
  COL(LSCTName, sN<513>)                                                       \
  COL(LSResStatus, i)                                                          \
  COL(LSResStr, s)                                                             \
  KEY(DriveId)                                                                 \
  IDENTITY(DriveId)                                                            \
  FOREIGN_KEY(MediaId, MMMedia, MediaId)                                       \
  FOREIGN_KEY(MasterPoolId, MMMasterPool, MasterPoolId)                        \
  FOREIGN_KEY(DriveTypeId, MMDriveType, DriveTypeId)                           \
  FOREIGN_KEY(VolumeId, MMVolume, VolumeId)

// MMDrive_t mixes two ways of holding text: Descript and LSResStr have no declared size and live
// on the heap, while the other texts are sized. A byte-by-byte copy of the record would therefore
// leave two records pointing to the same two texts. Six time columns, from DriveInstallTime to
// LastUseTime, have code x, but RMStatusUpdateTime is i and needs its own handling. DriveId is key
// and identity, so a new drive gets its number from the database. MediaId, MasterPoolId,
// DriveTypeId and VolumeId are the columns with a declared reference; origDriveId and RequestId
// have none.
MM_TABLE_FAMILY(MMDrive)
