// Hand-copied description of the table archGroup, checked against its family.
#include "Db/Tbl/ArchGroup.h"
#include "bindings/FamilyExpectation.h"

// Expects a row in which name takes 577 bytes inline and description, a bare u, takes 8. The two
// 2049-byte text columns account for most of the 5016 bytes. logSP starts at 5008 and ends at
// 5012, and padding adds the last 4. The table name begins with a small letter, unlike the name
// given to the macro.
MM_FAMILY_EXPECTATION(ArchGroup) = {
    .objectName = "archGroup",
    .version = "1.49.66.4",
    .structSchema = "i|i|u577|u|i|i|i|i|i|i|i|i|i|i|s2049|i|s256|i|s2049|i|",
    .columnList = "id, defaultCopy, name, description, maxStreams, type, incrSP, origYDdomionID, "
                  "origYDarchGroupId, defaultSnapCopy, SIBlockSizeKB, AuxCopyAlertGB, "
                  "AuxCopyAlertDays, flags, mediaPassword, TimeZoneType, TimeZone, "
                  "SubclientExtensionTimeStamp, SubclientExtensionTimeStampEncrypted, logSP",
    .columnCount = 20,
    .keys = {"id"},
    .identity = "id",
    .foreignKeys = {},
    .orderBy = "id",
    .rowSize = 5016,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 5008,
};
