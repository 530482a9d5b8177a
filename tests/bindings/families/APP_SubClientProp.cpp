// Hand-copied description of the table APP_SubClientProp, checked against its family.
#include "Db/Tbl/APP_SubClientProp.h"
#include "bindings/FamilyExpectation.h"

// Expects attrVal as a bare s, which takes 8 bytes in the row whatever the length of the text,
// while attrName takes 2049 inline. ccpId at 2088 ends at 2092, and padding brings the row to
// 2096.
MM_FAMILY_EXPECTATION(APP_SubClientProp) = {
    .objectName = "APP_SubClientProp",
    .version = "1.17.278.10.8.1",
    .structSchema = "i|i|s2049|i|s|x|x|i|",
    .columnList = "id, componentNameId, attrName, attrType, attrVal, created, modified, ccpId",
    .columnCount = 8,
    .keys = {"id"},
    .identity = "id",
    .foreignKeys = {{"APP_Application", "componentNameId", "id"}},
    .orderBy = "id",
    .rowSize = 2096,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 2088,
};
