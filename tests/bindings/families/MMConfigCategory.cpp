// Hand-copied description of the table MMConfigCategory, checked against its family.
#include "Db/Tbl/MMConfigCategory.h"
#include "bindings/FamilyExpectation.h"

// Describes a three-column row in which name fills bytes 4 to 516, so displayString starts at the
// next multiple of eight, 520, and its eight bytes complete rowSize 528.
MM_FAMILY_EXPECTATION(MMConfigCategory) = {
    .objectName = "MMConfigCategory",
    .version = "1.2.276.2",
    .structSchema = "i|s513|s|",
    .columnList = "nConfigSubSystemId, name, displayString",
    .columnCount = 3,
    .keys = {"nConfigSubSystemId"},
    .identity = "",
    .foreignKeys = {},
    .orderBy = "nConfigSubSystemId",
    .rowSize = 528,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 520,
};
