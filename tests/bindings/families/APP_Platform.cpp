// Hand-copied description of the table APP_Platform, checked against its family.
#include "Db/Tbl/APP_Platform.h"
#include "bindings/FamilyExpectation.h"

// Expects a two-column key and no identity, so identity is empty and its offset is -1. install_dir
// runs from 8 to 518, and refTime starts at 520 and ends the row at 528.
MM_FAMILY_EXPECTATION(APP_Platform) = {
    .objectName = "APP_Platform",
    .version = "1.4.304.2",
    .structSchema = "i|i|s511|x|",
    .columnList = "clientId, platformType, install_dir, refTime",
    .columnCount = 4,
    .keys = {"clientId", "platformType"},
    .identity = "",
    .foreignKeys = {{"APP_Client", "clientId", "id"}},
    .orderBy = "clientId, platformType",
    .rowSize = 528,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 520,
};
