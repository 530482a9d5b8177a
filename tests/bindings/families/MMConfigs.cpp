// Hand-copied description of the table MMConfigs, checked against its family.
#include "Db/Tbl/MMConfigs.h"
#include "bindings/FamilyExpectation.h"

// Expects a row keyed by text: name fills 513 bytes, six integers run from 516 to 540, and
// fallBackValueName follows without a gap, ending at 1565 before padding to 1568.
MM_FAMILY_EXPECTATION(MMConfigs) = {
    .objectName = "MMConfigs",
    .version = "1.49.276.3",
    .structSchema = "s513|i|i|i|i|i|i|s1025|",
    .columnList = "name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, "
                  "fallBackValueName",
    .columnCount = 8,
    .keys = {"name"},
    .identity = "",
    .foreignKeys = {},
    .orderBy = "name",
    .rowSize = 1568,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 540,
};
