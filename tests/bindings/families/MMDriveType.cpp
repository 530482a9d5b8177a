// Hand-copied description of the table MMDriveType, checked against its family.
#include "Db/Tbl/MMDriveType.h"
#include "bindings/FamilyExpectation.h"

// Expects a row with one floating-point column, RatedThroughputInMBPerSec, which takes four bytes
// at offset 64, between ten integers and the last two. That gives lastOffset 72 and rowSize 76.
// DefaultMediaTypeId refers to MediaTypeId in MMMediaType, so the foreign key entry lists the
// local name before the referenced one.
MM_FAMILY_EXPECTATION(MMDriveType) = {
    .objectName = "MMDriveType",
    .version = "1.77.304.2",
    .structSchema = "i|s17|i|i|i|i|i|i|i|i|i|i|f|i|i|",
    .columnList = "DriveTypeId, DriveTypeName, TypeOfDrive, EjectIfStandAlone, "
                  "SoftErrsSinceCleanThreshold, SoftErrsLifeTimeThreshold, "
                  "HardErrsSinceCleanThreshold, HardErrsLifeTimeThreshold, "
                  "MtsUsedSinceCleanThreshold, MtsUsedLifeTimeThreshold, CanBeCleaned, "
                  "CleaningDurationSec, RatedThroughputInMBPerSec, CostCategoryId, "
                  "DefaultMediaTypeId",
    .columnCount = 15,
    .keys = {"DriveTypeId"},
    .identity = "DriveTypeId",
    .foreignKeys = {{"MMMediaType", "DefaultMediaTypeId", "MediaTypeId"}},
    .orderBy = "DriveTypeId",
    .rowSize = 76,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 72,
};
