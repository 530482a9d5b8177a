// Hand-copied description of the table IdxSIDBSubStore, checked against its family.
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "bindings/FamilyExpectation.h"

// Expects an identity that is not the first column: SubStoreId comes second, so its offset is 4,
// while the key and the sort order take SIDBStoreId before it. The three log sequence columns take
// 129 bytes each from 1248 and end at 1635, so the next i is aligned to 1636. PageSize fills 1652
// to 1655 and the row ends at 1656 without padding.
MM_FAMILY_EXPECTATION(IdxSIDBSubStore) = {
    .objectName = "IdxSIDBSubStore",
    .version = "1.17.2.9",
    .structSchema = "i|i|i|i|i|i|i|x|i|b|b|i|i|i|i|i|s1025|i|i|i|b|s81|"
                    "b|i|i|b|s129|s129|s129|i|b|i|i|",
    .columnList = "SIDBStoreId, SubStoreId, domionId, GroupNumber, IdxCacheId, "
                  "IdxAccessPathId, ClientId, FirstBackupTime, flags, TotalDataSizeBytes, "
                  "InstancedDataSizeBytes, Status, LastAccessTime, CreatedTime, SealedTime, "
                  "Version, SIDBSnapPath, LastSnapTime, origSubStoreId, ReconLevel, "
                  "LastSnapJobId, DDBBackupCTGUID, PrimaryId, MemDbTimeStamp, CorruptionTime, "
                  "ZeroRefBatchSeq, StartLogSequence, EndLogSequence, SnapLogSequence, "
                  "MaxNumOfAFsInSecFile, ExtendedFlags, DDBSubClientId, PageSize",
    .columnCount = 33,
    .keys = {"SIDBStoreId", "SubStoreId"},
    .identity = "SubStoreId",
    .foreignKeys = {{"IdxSIDBStore", "SIDBStoreId", "SIDBStoreId"}},
    .orderBy = "SIDBStoreId, SubStoreId",
    .rowSize = 1656,
    .firstOffset = 0,
    .identityOffset = 4,
    .lastOffset = 1652,
};
