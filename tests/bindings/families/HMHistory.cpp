// Hand-copied description of the table HMHistory, checked against its family.
#include "Db/Tbl/HMHistory.h"
#include "bindings/FamilyExpectation.h"

// Expects a table with no foreign keys, although it carries columns such as ActionId, PolicyId and
// SourceId; names and locations are held as text in the row itself. DueBackTime takes the 8 bytes
// from 2752, ActionType follows at 2760, and 4 bytes of padding give 2768.
MM_FAMILY_EXPECTATION(HMHistory) = {
    .objectName = "HMHistory",
    .version = "1.15.210.2",
    .structSchema = "i|i|i|u513|i|i|i|i|s256|i|s257|i|i|i|t|t|u513|u513|i|u513|i|b|i|",
    .columnList = "HistoryId, ActionId, PolicyId, PolicyName, JobId_h, JobId_l, JobType, UserId, "
                  "UserName, MediaId, BarCode, SourceId, DestinationId, State, StartTime, "
                  "EndTime, SourceLocation, DestinationLocation, InTransitId, "
                  "InTransitLocation, ExportError, DueBackTime, ActionType",
    .columnCount = 23,
    .keys = {"HistoryId"},
    .identity = "HistoryId",
    .foreignKeys = {},
    .orderBy = "HistoryId",
    .rowSize = 2768,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 2760,
};
