// Hand-copied description of the table APP_Domion, checked against its family.
#include "Db/Tbl/APP_Domion.h"
#include "bindings/FamilyExpectation.h"

// Expects a table that refers to itself, with parentId pointing at the id column of APP_Domion.
// Each text column has a length and lies inside the row. The closing type column fills 6380 to
// 6383, so the row ends at 6384 with no padding.
MM_FAMILY_EXPECTATION(APP_Domion) = {
    .objectName = "APP_Domion",
    .version = "1.20.278.3",
    .structSchema = "i|i|i|i|s513|i|x|s513|s2049|s513|s2049|s51|x|i|s51|s513|s81|i|",
    .columnList = "id, number, clientId, parentId, aliasName, flags, refTime, userName, "
                  "userPassword, smtpServer, timeZone, ipAddress, modified, ydOpMode, drIpAddress, "
                  "encNumber, ctGUID, type",
    .columnCount = 18,
    .keys = {"id"},
    .identity = "id",
    .foreignKeys = {{"APP_Domion", "parentId", "id"}},
    .orderBy = "id",
    .rowSize = 6384,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 6380,
};
