// Hand-copied description of the table HMLocation, checked against its family.
#include "Db/Tbl/HMLocation.h"
#include "bindings/FamilyExpectation.h"

MM_FAMILY_EXPECTATION(HMLocation) = {
    .objectName = "HMLocation",
    .version = "1.6.200.2",
    .structSchema = "i|i|i|",
    .columnList = "LocationId, Type, Value",
    .columnCount = 3,
    .keys = {"LocationId"},
    .identity = "LocationId",
    .foreignKeys = {},
    .orderBy = "LocationId",
    .rowSize = 12,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 8,
};
