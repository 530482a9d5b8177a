// Hand-copied description of the table archCopySIDBStore, checked against its family.
#include "Db/Tbl/ArchCopySIDBStore.h"
#include "bindings/FamilyExpectation.h"

// Expects a link table keyed by copy, store and Domion together, with no identity column. The sort
// order repeats the key, so the copies of one store come back by CopyId and then DomionId. Four
// 4-byte columns and two 8-byte b columns make 32 bytes without gaps.
MM_FAMILY_EXPECTATION(ArchCopySIDBStore) = {
    .objectName = "archCopySIDBStore",
    .version = "1.3.52.1",
    .structSchema = "i|i|i|i|b|b|",
    .columnList = "CopyId, SIDBStoreId, DomionId, flags, TotalDataSizeBytes, "
                  "InstancedDataSizeBytes",
    .columnCount = 6,
    .keys = {"CopyId", "SIDBStoreId", "DomionId"},
    .identity = "",
    .foreignKeys = {{"archGroupCopy", "CopyId", "id"},
                    {"IdxSIDBStore", "SIDBStoreId", "SIDBStoreId"}},
    .orderBy = "CopyId, SIDBStoreId, DomionId",
    .rowSize = 32,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 24,
};
