// Hand-copied description of the table MMMediaType, checked against its family.
#include "Db/Tbl/MMMediaType.h"
#include "bindings/FamilyExpectation.h"

// Expects fifteen integers after a 33-byte MediaTypeName. The name runs from 4 to 37, the integers
// start at 40, and 15 * 4 bytes bring rowSize to 100, with IsWormMedia at 96. MMDriveType and
// MMLibrary refer to the key MediaTypeId through their DefaultMediaTypeId, so renaming it affects
// their expectations too.
MM_FAMILY_EXPECTATION(MMMediaType) = {
    .objectName = "MMMediaType",
    .version = "1.84.304.2",
    .structSchema = "i|s33|i|i|i|i|i|i|i|i|i|i|i|i|i|i|i|",
    .columnList = "MediaTypeId, MediaTypeName, IsCleaningMedia, NumberOfSides, SectorSize, "
                  "TypeOfMedia, MaxUncompressCapacityMB, ShortLengthDurabilityThreshold, "
                  "NumberOfSoftErrorsThreshold, NumberOfHardErrorsThreshold, "
                  "NumberOfReUsesThreshold, MonthsInUseThreshold, MaxConcurrentReaders, "
                  "MaxConcurrentWriters, MaxConcurrentReadersAndWriters, CostCategoryId, "
                  "IsWormMedia",
    .columnCount = 17,
    .keys = {"MediaTypeId"},
    .identity = "MediaTypeId",
    .foreignKeys = {},
    .orderBy = "MediaTypeId",
    .rowSize = 100,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 96,
};
