// Hand-copied description of the table MMSIDBSubStoreToTransferStream, checked against its family.
#include "Db/Tbl/MMSIDBSubStoreToTransferStream.h"
#include "bindings/FamilyExpectation.h"

// Expects a table with no key and no identity. Its two test rows are read back in the order they
// were inserted, and the read by key is skipped because nothing can select one row. The key-only
// test falls back to DEFAULT VALUES and checks all the integer columns.
MM_FAMILY_EXPECTATION(MMSIDBSubStoreToTransferStream) = {
    .objectName = "MMSIDBSubStoreToTransferStream",
    .version = "1.4.74.4",
    .structSchema = "i|i|b|i|i|s1025|i|i|s2049|i|i|s1025|i|",
    .columnList = "SubStoreId, DomionId, JobId, TransferStreamId, TargetMAClientId, "
                  "TargetStorePath, ReserveField1, ReserveField2, ReserverString, "
                  "SIDBStoreID, ddbJobStatus, ddbOperationString, Flags",
    .columnCount = 13,
    .keys = {},
    .identity = "",
    .foreignKeys = {{"MMDataTransferStreams", "TransferStreamId", "TransferStreamId"},
                    {"MMHost", "TargetMAClientId", "ClientId"}},
    .orderBy = "",
    .rowSize = 4152,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 4148,
};
