// Hand-copied description of the table MMSDSStoragePool, checked against its family.
#include "Db/Tbl/MMSDSStoragePool.h"
#include "bindings/FamilyExpectation.h"

// Expects two unsized texts, NetworkInformation and Metadata, to take eight bytes each at 1056 and
// 1064, while StoragePoolName takes 1025 bytes of the row. StoragePoolStatus ends at 1076, so the
// eight-byte Flags starts at 1080. The row ends at 1088.
MM_FAMILY_EXPECTATION(MMSDSStoragePool) = {
    .objectName = "MMSDSStoragePool",
    .version = "1.1.2.6",
    .structSchema = "i|s1025|i|i|i|i|i|i|s|s|i|b|",
    .columnList = "StoragePoolId, StoragePoolName, LibraryId, GDSPId, DisperseFactor, "
                  "RedundancyFactor, NodesPerBlock, StoragePoolEnabled, NetworkInformation, "
                  "Metadata, StoragePoolStatus, Flags",
    .columnCount = 12,
    .keys = {"StoragePoolId"},
    .identity = "StoragePoolId",
    .foreignKeys = {{"MMLibrary", "LibraryId", "LibraryId"}},
    .orderBy = "StoragePoolId",
    .rowSize = 1088,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 1080,
};
