// Hand-copied description of the table App_DistributedStorage, checked against its family.
#include "Db/Tbl/App_DistributedStorage.h"
#include "bindings/FamilyExpectation.h"

// Expects url as a bare s of 8 bytes, aligned to 520 after name ends at 515. clusterIdentifier
// starts at 536, and its 256 bytes end exactly at 792, so no padding follows.
MM_FAMILY_EXPECTATION(App_DistributedStorage) = {
    .objectName = "App_DistributedStorage",
    .version = "1.1.2.3",
    .structSchema = "i|s511|s|i|i|s256|",
    .columnList = "id, name, url, credentialId, flags, clusterIdentifier",
    .columnCount = 6,
    .keys = {},
    .identity = "id",
    .foreignKeys = {},
    .orderBy = "id",
    .rowSize = 792,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 536,
};
