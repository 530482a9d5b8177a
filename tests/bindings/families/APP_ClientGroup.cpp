// Hand-copied description of the table APP_ClientGroup, checked against its
// family.
#include "Db/Tbl/APP_ClientGroup.h"
#include "bindings/FamilyExpectation.h"

// Expects a table without key columns: keys is empty, yet id is still the identity and the sort
// order. GUID starts at 1588, its 65 bytes end at 1653, and padding brings the row to 1656.
MM_FAMILY_EXPECTATION(APP_ClientGroup) = {
    .objectName = "APP_ClientGroup",
    .version = "1.12.2.4",
    .structSchema = "i|s1025|s|i|i|i|x|x|s511|i|s65|",
    .columnList = "id, name, description, flag, status, userId, refTime, modified, fwPorts, "
                  "origYDId, GUID",
    .columnCount = 11,
    .keys = {},
    .identity = "id",
    .foreignKeys = {},
    .orderBy = "id",
    .rowSize = 1656,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 1588,
};
