// Hand-copied description of the table IdxAccessPath, checked against its family.
#include "Db/Tbl/IdxAccessPath.h"
#include "bindings/FamilyExpectation.h"

// Expects a last offset that is odd, which is right here because text columns need no alignment.
// The fifteen i columns after Password run from 4112 to 4171, StagingCachePath takes 1025 bytes
// from 4172, and VolumeGUID follows directly at 5197. It ends at 6222, and since the widest
// alignment in the row is 4, the size rounds up to 6224.
MM_FAMILY_EXPECTATION(IdxAccessPath) = {
    .objectName = "IdxAccessPath",
    .version = "1.14.200.4",
    .structSchema = "i|i|i|s1025|s1025|s2049|i|i|i|i|i|i|i|i|i|i|i|i|i|i|"
                    "i|s1025|s1025|",
    .columnList = "IdxAccessPathId, IdxCacheId, ClientId, Path, Username, Password, Enabled, "
                  "SoftState, OfflineReason, Priority, LocalIndexTimeStamp, "
                  "ActualDaysIndexRetain, Flags, AgeingNoOfDays, AgeingPercentDiskspace, "
                  "DiskFreeThresholdMB, DiskFreeWarningThreshholdMB, TotalCapacityMB, "
                  "FreeDiskSpaceMB, DiskUsageMB, DiskUsageLastChecked, StagingCachePath, "
                  "VolumeGUID",
    .columnCount = 23,
    .keys = {"IdxAccessPathId"},
    .identity = "IdxAccessPathId",
    .foreignKeys = {{"IdxCache", "IdxCacheId", "IdxCacheId"}},
    .orderBy = "IdxAccessPathId",
    .rowSize = 6224,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 5197,
};
