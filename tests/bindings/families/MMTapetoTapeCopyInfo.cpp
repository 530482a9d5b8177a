// Hand-copied description of the table MMTapetoTapeCopyInfo, checked against its family.
#include "Db/Tbl/MMTapetoTapeCopyInfo.h"
#include "bindings/FamilyExpectation.h"

// Expects three four-byte floating-point columns, at 184, 188 and 192, after two 65-byte access
// paths. JobId needs eight-byte alignment, so it starts at 8 and not 4, and the row is padded from
// 204 to 208. No foreign keys are expected for the media and library columns.
MM_FAMILY_EXPECTATION(MMTapetoTapeCopyInfo) = {
    .objectName = "MMTapetoTapeCopyInfo",
    .version = "1.1.2.2",
    .structSchema = "i|b|i|i|i|i|i|s65|s65|i|i|i|i|f|f|f|i|i|",
    .columnList = "TapeCopyId, JobId, SourceMediaId, TargetMediaId, StartFM, EndFM, CopyJobStatus, "
                  "ReadDriveAccessPath, WriteDriveAccessPath, SourceLibraryId, SourceMediaAgentId, "
                  "TargetLibraryId, TargetMediaAgentId, DataToCopyMB, DataCopiedMB, CurrentTransferSpeed, "
                  "LastUpdateTime, Flags",
    .columnCount = 18,
    .keys = {"TapeCopyId"},
    .identity = "TapeCopyId",
    .foreignKeys = {},
    .orderBy = "TapeCopyId",
    .rowSize = 208,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 200,
};
