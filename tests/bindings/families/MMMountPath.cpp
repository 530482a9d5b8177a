// Hand-copied description of the table MMMountPath, checked against its family.
#include "Db/Tbl/MMMountPath.h"
#include "bindings/FamilyExpectation.h"

// Expects MountPathId as a key that is not an identity, since identityOffset is -1. The tests
// therefore write its value themselves, and rows inserted with seeds 2 and 1 must come back as 1
// and 2. MountPathName, UserName and UserPassword account for 4097 + 1025 + 2049 = 7171 of the
// 7280 bytes. Thirteen integers after OffLineTimeStamp end at 7276, leaving four bytes of padding.
MM_FAMILY_EXPECTATION(MMMountPath) = {
    .objectName = "MMMountPath",
    .version = "1.40.2.2",
    .structSchema = "i|u4097|i|s1025|s2049|i|i|i|i|i|i|i|x|i|i|i|i|i|i|i|i|i|i|i|i|i|",
    .columnList = "MountPathId, MountPathName, MediaSideId, UserName, UserPassword, IsEnabled, "
                  "NumberOfWriters, MaxConcurrentWriters, CurrentFileMarker, IsOffline, "
                  "OfflineReason, MountPathTypeId, OffLineTimeStamp, origYDdomionID, "
                  "origYDmediaSideID, MaxDataToWriteMB, MagneticSpaceRsrvInMB, Attribute, "
                  "MasterPoolId, LibraryId, RMStatus, RMStatusUpdateTime, OrigYDMountPathId, "
                  "MagneticChunkFileIncrSizeMB, MountPathOfflineReasonEventId, StagingMountPathId",
    .columnCount = 26,
    .keys = {"MountPathId"},
    .identity = "",
    .foreignKeys = {{"MMMediaSide", "MediaSideId", "MediaSideId"},
                    {"MMMasterPool", "MasterPoolId", "MasterPoolId"},
                    {"MMLibrary", "LibraryId", "LibraryId"}},
    .orderBy = "MountPathId",
    .rowSize = 7280,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 7272,
};
