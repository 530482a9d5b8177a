// Hand-copied description of the table App_BrinkDriveAssociation, checked against its family.
#include "Db/Tbl/App_BrinkDriveAssociation.h"
#include "bindings/FamilyExpectation.h"

// Expects a table in which every column belongs to the key and none is an identity, hence the
// empty identity and the offset of -1. Three 4-byte columns put the last at 8 and end the row at
// 12.
MM_FAMILY_EXPECTATION(App_BrinkDriveAssociation) = {
    .objectName = "App_BrinkDriveAssociation",
    .version = "1.4.2.3",
    .structSchema = "i|i|i|",
    .columnList = "clientId, entityType, entityId",
    .columnCount = 3,
    .keys = {"clientId", "entityType", "entityId"},
    .identity = "",
    .foreignKeys = {{"APP_Client", "clientId", "id"}},
    .orderBy = "clientId, entityType, entityId",
    .rowSize = 12,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 8,
};
