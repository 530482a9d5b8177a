// Hand-copied description of the table MMDataPath, checked against its family.
#include "Db/Tbl/MMDataPath.h"
#include "bindings/FamilyExpectation.h"

// Expects twelve four-byte integers without padding, hence rowSize 48 and lastOffset 44. The
// identity is the sixth column, not the first, so identityOffset is 5 * 4 = 20 and the
// descriptor's serial column number must be 5. The four foreign keys name different tables, so
// none replaces another.
MM_FAMILY_EXPECTATION(MMDataPath) = {
    .objectName = "MMDataPath",
    .version = "1.7.210.2",
    .structSchema = "i|i|i|i|i|i|i|i|i|i|i|i|",
    .columnList = "CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, DataPathId, "
                  "ReadinessFlag, Priority, IsHardwareCompressed, ChunkSizeMB, "
                  "FlushBlockSizeKB, UseHardwareEncryption",
    .columnCount = 12,
    .keys = {"DataPathId"},
    .identity = "DataPathId",
    .foreignKeys = {{"archGroupCopy", "CopyId", "id"},
                    {"MMDrivePool", "DrivePoolId", "DrivePoolId"},
                    {"APP_Client", "HostClientId", "id"},
                    {"MMSpareGroup", "SpareGroupId", "SpareGroupId"}},
    .orderBy = "DataPathId",
    .rowSize = 48,
    .firstOffset = 0,
    .identityOffset = 20,
    .lastOffset = 44,
};
