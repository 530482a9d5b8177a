// Hand-copied description of the table archGroupCopy, checked against its family.
#include "Db/Tbl/ArchGroupCopy.h"
#include "bindings/FamilyExpectation.h"

// Expects the widest column list of these tables, 43 entries, so the order of the schema and the
// column list has to be kept in step by position: the fourth code, u257, belongs to name, and the
// last, x, to endTime. SIDBStoreId and sourceCopyId are plain columns here, with no foreign key
// entry. The encrypted time stamp ends at 2485, archCheckValidPeriodType is aligned to 2488 and
// endTime to 2496, and its 8 bytes close the row at 2504.
MM_FAMILY_EXPECTATION(ArchGroupCopy) = {
    .objectName = "archGroupCopy",
    .version = "1.66.54.5",
    .structSchema = "i|i|i|u257|i|i|i|i|x|i|i|x|i|i|i|i|i|i|i|i|i|i|i|i|"
                    "i|i|i|i|u|i|i|i|i|i|i|i|b|i|i|i|s2049|i|x|",
    .columnList = "id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, startTime, "
                  "waitForIfOffline, waitForIfBusy, archCheckStartTime, origYDdomionID, "
                  "origYDarchCopyId, sourceCopyId, delayedDays, maxStreamNum, "
                  "archCheckValidPeriod, calendarId, SIDBStoreId, encType, encKeyLen, "
                  "isSnapCopy, isMirrorCopy, NWWriteSpeed, SIDBSnapIntervalHours, siloAppId, "
                  "nDataInstance, description, dedupeFlags, blockCacheValidDays, nSiloStreams, "
                  "silosInCache, siloRestoreMAClientId, siloRestoreClientId, sealStoreTaskId, "
                  "extendedFlags, destMediaCopyId, maxCacheDBSizeMB, DDBLimitExtensionTimeStamp, "
                  "DDBLimitExtensionTimeStampEncrypted, archCheckValidPeriodType, endTime",
    .columnCount = 43,
    .keys = {"id"},
    .identity = "id",
    .foreignKeys = {{"archGroup", "archGroupId", "id"},
                    {"APP_CustomCalendar", "calendarId", "id"},
                    {"archTask", "sealStoreTaskId", "id"}},
    .orderBy = "id",
    .rowSize = 2504,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 2496,
};
