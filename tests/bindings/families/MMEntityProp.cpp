// Hand-copied description of the table MMEntityProp, checked against its family.
#include "Db/Tbl/MMEntityProp.h"
#include "bindings/FamilyExpectation.h"

// Expects a four-part key whose order differs from the column order: EntityType comes first in
// keys and orderBy, while EntityId is the first column. The test compares keys as an ordered list.
// With identityOffset -1, the key-only test writes all four values itself.
MM_FAMILY_EXPECTATION(MMEntityProp) = {
    .objectName = "MMEntityProp",
    .version = "1.2.208.3",
    .structSchema = "i|i|u1025|i|i|b|u|x|x|i|",
    .columnList = "EntityId, EntityType, propertyName, propDataType, intVal, longlongVal, "
                  "stringVal, created, modified, DomionId",
    .columnCount = 10,
    .keys = {"EntityType", "propertyName", "EntityId", "DomionId"},
    .identity = "",
    .foreignKeys = {},
    .orderBy = "EntityType, propertyName, EntityId, DomionId",
    .rowSize = 1088,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 1080,
};
