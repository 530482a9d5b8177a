// Hand-copied description of the table IdxSIDBStore, checked against its family.
#include "Db/Tbl/IdxSIDBStore.h"
#include "bindings/FamilyExpectation.h"

// Expects a 3280-byte row with its text columns all inline, so copying the struct copies the text
// too. The 8-byte b and x columns are aligned to 8, which leaves gaps after some 4-byte columns:
// near the end FullReason starts at 3248, FullTime at 3256, SIDBGroupId at 3264 and the last
// column at 3272. Swapping two codes of different width can therefore shift every later offset.
MM_FAMILY_EXPECTATION(IdxSIDBStore) = {
    .objectName = "IdxSIDBStore",
    .version = "1.44.2.10",
    .structSchema = "i|u1025|u1025|i|i|i|i|x|b|x|i|i|b|b|i|i|i|i|i|i|"
                    "s1025|i|i|i|i|i|b|i|i|i|b|b|i|i|b|i|x|i|b|",
    .columnList = "SIDBStoreId, SIDBStoreName, SIDBStoreAliasName, DomionId, IdxCacheId, "
                  "IdxAccessPathId, ClientId, FirstBackupTime, MinObjSizeKB, "
                  "oldestEligibleObjArchiveTime, SignatureType, flags, TotalDataSizeBytes, "
                  "InstancedDataSizeBytes, Status, LastAccessTime, CreatedTime, SealedTime, "
                  "origYDSIDBStoreId, Version, SIDBSnapPath, LastSnapTime, LastRecoveryTime, "
                  "SealedReason, SIDBSiloedTime, SIDBSiloStatus, SIDBSiloJobId, "
                  "SubStoreCount, MaxAllowedConnections, MaxNumOfAFsInSecFile, "
                  "LastDDBVerificationTime, LastDataVerificationTime, DedupFactor, "
                  "AppTypeGroupId, ExtendedFlags, FullReason, FullTime, SIDBGroupId, "
                  "LastQuickDDBVerificationTime",
    .columnCount = 39,
    .keys = {"SIDBStoreId"},
    .identity = "SIDBStoreId",
    .foreignKeys = {},
    .orderBy = "SIDBStoreId",
    .rowSize = 3280,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 3272,
};
