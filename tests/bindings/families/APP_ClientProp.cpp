// Hand-copied description of the table APP_ClientProp, checked against its family.
#include "Db/Tbl/APP_ClientProp.h"
#include "bindings/FamilyExpectation.h"

// Expects attrName and attrVal both inline at 2049 bytes, which together make up nearly the whole
// row. ydpId sits at 4136 and ends at 4140, so 4 bytes of padding complete the 4144.
MM_FAMILY_EXPECTATION(APP_ClientProp) = {
    .objectName = "APP_ClientProp",
    .version = "1.11.278.10",
    .structSchema = "i|i|s2049|i|s2049|x|x|i|",
    .columnList = "id, componentNameId, attrName, attrType, attrVal, created, modified, ydpId",
    .columnCount = 8,
    .keys = {},
    .identity = "id",
    .foreignKeys = {{"APP_Client", "componentNameId", "id"}},
    .orderBy = "id",
    .rowSize = 4144,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 4136,
};
