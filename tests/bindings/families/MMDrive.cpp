// Hand-copied description of the table MMDrive, checked against its family.
#include "Db/Tbl/MMDrive.h"
#include "bindings/FamilyExpectation.h"

// Sets out a 58-column row whose size is mostly two names: DriveName takes 1025 bytes from offset
// 4 and AliasName 4097 bytes from 1029, ending at 5126, so DriveSoftState starts at 5128. The
// numbers after s and u thus count bytes of row storage, while an unsized s or u takes eight
// bytes; LSResStr is one, at 6624, and ends the row at 6632. Changing an earlier width can
// therefore move lastOffset. DriveId is both key and identity, so the round-trip test expects rows
// back in the order of insertion.
MM_FAMILY_EXPECTATION(MMDrive) = {
    .objectName = "MMDrive",
    .version = "1.52.200.2",
    .structSchema = "i|s1025|u4097|i|i|i|i|x|i|i|i|s17|s33|s33|s33|s65|i|i|i|"
                    "i|i|i|i|i|i|i|i|i|i|x|x|s34|s257|i|x|i|i|x|x|s33|i|i|"
                    "i|u|i|i|i|i|i|i|i|s257|i|i|i|s513|i|s|",
    .columnList = "DriveId, DriveName, AliasName, DriveSoftState, DriveEnabled, DriveBroken, "
                  "CleaningRequired, DriveInstallTime, DriveOccupied, MediaId, MasterPoolId, "
                  "DriveVendor, DriveModel, FirmwareRevision, SerialNumber, WWNNumber, "
                  "FiberChannelPort, ConnectionType, DriveTypeId, DriveNumber, "
                  "NumRestoresLifeTime, NumBackupsLifeTime, NumMountsLifeTime, "
                  "NumSoftErrsSinceClean, NumSoftErrsLifeTime, NumHardErrsSinceClean, "
                  "NumHardErrsLifeTime, MinutesUsedSinceClean, MinutesUsedLifeTime, "
                  "LastCleantime, LastServiceTime, ExternalGUID, PrivateData, OfflineReason, "
                  "OfflineTimeStamp, VolumeId, MountStatus, LastLogicalUnmountTime, LastUseTime, "
                  "SlotName, CurrentFileMarker, FileMarkerCacheType, SlotElementAddress, "
                  "Descript, ReadThrougputMBsec, WriteThrougputMBsec, Attributes, OpPhase, "
                  "RequestId, RMStatus, RMStatusUpdateTime, SCSIDeviceIdentifier, "
                  "DriveOfflineReasonEventId, origYDId, origDriveId, LSCTName, LSResStatus, "
                  "LSResStr",
    .columnCount = 58,
    .keys = {"DriveId"},
    .identity = "DriveId",
    .foreignKeys = {{"MMMedia", "MediaId", "MediaId"},
                    {"MMMasterPool", "MasterPoolId", "MasterPoolId"},
                    {"MMDriveType", "DriveTypeId", "DriveTypeId"},
                    {"MMVolume", "VolumeId", "VolumeId"}},
    .orderBy = "DriveId",
    .rowSize = 6632,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 6624,
};
