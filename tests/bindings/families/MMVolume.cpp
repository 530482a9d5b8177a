// Hand-copied description of the table MMVolume, checked against its family.
#include "Db/Tbl/MMVolume.h"
#include "bindings/FamilyExpectation.h"

// Expects a 39-column row that mixes four-byte integers with eight-byte x and b columns.
// VolumeName ends at 117, so CreationTime starts at 120; VolumeFullJobId, a b, lies at 248; and
// LastSizeUpdateTime moves from 316 to 320 and ends the row at 328. The four foreign keys name
// four tables, which keeps the MediaId and MediaSideId references as separate entries. Since
// VolumeId is both key and identity, the round trip expects the row inserted first to be read
// first.
MM_FAMILY_EXPECTATION(MMVolume) = {
    .objectName = "MMVolume",
    .version = "1.42.200.13",
    .structSchema = "i|s113|x|i|i|i|i|i|i|i|i|x|x|i|i|i|i|i|s34|i|i|i|i|b|i|i|i|i|i|i|x|i|i|i|"
                    "i|i|i|i|x|",
    .columnList = "VolumeId, VolumeName, CreationTime, VolumeFlags, VolumeInitialized, "
                  "FlushBlockSizeKB, NumberOfRestores, NumberOfBackups, NumberOfMounts, "
                  "NumberOfSoftErrors, NumberOfHardErrors, LastRestoreTime, LastBackupTime, "
                  "LogicalBytesMB, PhysicalBytesMB, NumberOfActiveFiles, LastFile, "
                  "RecordingFormatId, ExternalGUID, OMLVersion, VolumeState, VolumeFullReason, "
                  "VolumeFullTime, VolumeFullJobId, origYDdomionID, origYDvolumeID, MediaId, "
                  "MediaSideId, Attributes, MediaGroupId, ReformatTime, RMSpareStatus, "
                  "RMSpareStatusUpdateTime, SIDBStoreId, SiloStatus, CurrMountPathId, "
                  "FailureErrorCode, MMSpareStatus, LastSizeUpdateTime",
    .columnCount = 39,
    .keys = {"VolumeId"},
    .identity = "VolumeId",
    .foreignKeys = {{"MMRecordingFormats", "RecordingFormatId", "RecordingFormatId"},
                    {"MMMedia", "MediaId", "MediaId"},
                    {"MMMediaSide", "MediaSideId", "MediaSideId"},
                    {"MMMediaGroup", "MediaGroupId", "MediaGroupId"}},
    .orderBy = "VolumeId",
    .rowSize = 328,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 320,
};
