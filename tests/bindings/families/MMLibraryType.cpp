// Hand-copied description of the table MMLibraryType, checked against its family.
#include "Db/Tbl/MMLibraryType.h"
#include "bindings/FamilyExpectation.h"

// Expects eleven columns, ten of them integers, around a 33-byte LibraryTypeName. The name ends at
// 37, so the next integer starts at 40, and nine integers bring the row to 76. With four-byte
// alignment no tail padding is needed.
MM_FAMILY_EXPECTATION(MMLibraryType) = {
    .objectName = "MMLibraryType",
    .version = "1.21.304.2",
    .structSchema = "i|s33|i|i|i|i|i|i|i|i|i|",
    .columnList = "LibraryTypeId, LibraryTypeName, ExportTimeoutSec, ImportTimeoutSec, "
                  "MountTimeoutSec, UnmountTimeoutSec, CacheMountTimeSec, "
                  "SoftErrsSinceFixThreshold, SoftErrsLifeTimeThreshold, "
                  "HardErrsSinceFixThreshold, HardErrsLifeTimeThreshold",
    .columnCount = 11,
    .keys = {"LibraryTypeId"},
    .identity = "LibraryTypeId",
    .foreignKeys = {},
    .orderBy = "LibraryTypeId",
    .rowSize = 76,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 72,
};
