// Hand-copied description of the table HMRuleSchema, checked against its family.
#include "Db/Tbl/HMRuleSchema.h"
#include "bindings/FamilyExpectation.h"

MM_FAMILY_EXPECTATION(HMRuleSchema) = {
    .objectName = "HMRuleSchema",
    .version = "1.11.294.2",
    .structSchema = "i|i|s65|",
    .columnList = "SchemaId, Type, Descript",
    .columnCount = 3,
    .keys = {"SchemaId"},
    .identity = "SchemaId",
    .foreignKeys = {},
    .orderBy = "SchemaId",
    .rowSize = 76,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 8,
};
