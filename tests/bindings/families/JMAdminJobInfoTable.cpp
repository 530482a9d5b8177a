// Hand-copied description of the table JMAdminJobInfoTable, checked against its family.
#include "Db/Tbl/JMAdminJobInfoTable.h"
#include "bindings/FamilyExpectation.h"

// Gives the family test the expected layout, keys and relations of a 52-column row. The two
// foreign key entries describe one composite reference to JMJobInfo: the trailing true keeps jobId
// when domionId is added, whereas without it the test would clear the column map and expect
// domionId alone. With identityOffset -1 the test expects a null serial field. The last column, a
// four-byte integer at 320, ends at 324, and rowSize 328 includes four bytes of tail padding.
MM_FAMILY_EXPECTATION(JMAdminJobInfoTable) = {
    .objectName = "JMAdminJobInfoTable",
    .version = "1.42.210.3",
    .structSchema = "b|i|i|x|x|i|s|i|i|i|i|i|s|s|i|s|b|b|b|i|i|i|i|i|"
                    "i|b|i|s|s|i|i|b|b|i|i|i|b|b|b|b|i|i|i|i|s|s|i|i|"
                    "i|s|b|i|",
    .columnList = "jobId, opType, status, servStart, servEnd, archGrpID, archGrpName, "
                  "AP_NumDays, AP_IsForecast, AP_SeqNum, AC_NewMediaFlag, ER_BkpLevel, "
                  "ER_DbName, ER_Destination, ER_SendCount, ER_MediasUsed, TotalObjects, "
                  "ObjectsDone, ObjectsFailed, archGrpCopyID, LibraryID, MI_InventoryType, "
                  "currentWriteTime, noOfStreams, appID, dependantJobId, workFlowId, "
                  "srcMediaAgent, destMediaAgent, drivePoolId, mediaId, sourceJobId, "
                  "TotalSize, noOfStreamsAllocated, maxRestarts, restartInterval, "
                  "embeddedObjects, uncompBytes, numFiles, skippedItems, writeTime, "
                  "reportType, cloudId, reportSetId, reportName, reportSetName, fromTime, "
                  "toTime, subTaskId, otherOpName, nwTransBytes, domionId",
    .columnCount = 52,
    .keys = {"jobId", "domionId"},
    .identity = "",
    .foreignKeys = {{"JMJobInfo", "jobId", "jobId"},
                    {"JMJobInfo", "domionId", "domionId", true}},
    .orderBy = "jobId, domionId",
    .rowSize = 328,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 320,
};
