// Hand-copied description of the table MMLibrary, checked against its family.
#include "Db/Tbl/MMLibrary.h"
#include "bindings/FamilyExpectation.h"

// Lays down the expected values for a 63-column row, where the schema letter, not the column name,
// decides the storage. LastFullInventoryTime is an i of four bytes, while UseWithinDaysInSec and
// ReadRetryIntervalInSec are x and take eight. After LibSvrConfig, an unsized s at 1632, two
// integers at 1640 and 1644 end the row at 1648 without tail padding. A column added in the middle
// must go into the same place in structSchema and columnList, and columnCount, rowSize and
// lastOffset must follow.
MM_FAMILY_EXPECTATION(MMLibrary) = {
    .objectName = "MMLibrary",
    .version = "1.74.66.2",
    .structSchema = "i|s129|u513|i|i|i|i|i|x|i|i|s17|s33|s33|s33|s65|i|i|x|i|"
                    "i|s34|s257|i|i|i|i|i|i|i|i|i|i|i|i|x|x|x|i|i|x|i|i|"
                    "i|s257|u|x|x|x|i|i|i|i|i|i|i|i|i|i|i|s|i|i|",
    .columnList = "LibraryId, LibraryName, AliasName, LibrarySoftState, LibraryEnabled, "
                  "LibraryBroken, LibraryTypeId, BarCodeReaderPresent, LibraryInstallTime, "
                  "LowWaterMarkMB, LibraryLicenseType, LibraryVendor, LibraryModel, "
                  "FirmwareRevision, SerialNumber, WWNNumber, FiberChannelPort, NumberOfMounts, "
                  "LastServiceTime, DriveCount, BaseAddress, ExternalGUID, PrivateData, "
                  "LibraryAttribute, MountTimeoutSec, UnmountTimeoutSec, NumberOfSoftErrors, "
                  "NumberOfHardErrors, DefaultMediaTypeId, InventoryInProgress, "
                  "IsConvertedToSited, LastFullInventoryTime, InventoryJobId_h, "
                  "InventoryJobId_l, LibraryStatusReason, OfflineTimeStamp, UseWithinDaysInSec, "
                  "DriveCleanIntervalInSec, VMSDirection, CacheMountPeriodInSec, "
                  "StdAlnMedRetentionTime, SlotBaseAddress, NumberOfMailSlots, TURIntervalInSec, "
                  "ConfigParams, Descript, StdAlnChkIntervalInSec, StdAlnNextChkTime, "
                  "ReadRetryIntervalInSec, ReadRetryAttempts, RestrictActivity, "
                  "LibraryStatusEventId, StartVMSElementAddress, ExtendedAttributes, "
                  "ThresholdPercentage, ThresholdVariation, LibrarySubType, VTLType, origYDId, "
                  "origLibraryId, LibSvrConfig, WarningWaterMark, OutOfSpaceAlertInDays",
    .columnCount = 63,
    .keys = {"LibraryId"},
    .identity = "LibraryId",
    .foreignKeys = {{"MMLibraryType", "LibraryTypeId", "LibraryTypeId"},
                    {"MMMediaType", "DefaultMediaTypeId", "MediaTypeId"}},
    .orderBy = "LibraryId",
    .rowSize = 1648,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 1644,
};
