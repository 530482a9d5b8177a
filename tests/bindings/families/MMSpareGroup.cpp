// Hand-copied description of the table MMSpareGroup, checked against its family.
#include "Db/Tbl/MMSpareGroup.h"
#include "bindings/FamilyExpectation.h"

// Expects references to three tables, one of them through PrefferedRecordingFormatId, a spelling
// that must match the family. SpareGroupName takes 769 bytes and ends at 773. Two eight-byte
// times, at 792 and 840, set the alignment, so the last integer, ending at 868, is followed by
// padding up to 872.
MM_FAMILY_EXPECTATION(MMSpareGroup) = {
    .objectName = "MMSpareGroup",
    .version = "1.23.208.2",
    .structSchema = "i|u769|i|i|i|x|s34|i|x|i|i|i|i|i|",
    .columnList = "SpareGroupId, SpareGroupName, LibraryId, LowWaterMark, SpareGroupType, "
                  "LastUpdateTime, ExternalGUID, IsLowWaterMark, LowWaterMarkTime, HighWaterMark, "
                  "Attributes, MediaTypeId, UsableSpareCountInLib, PrefferedRecordingFormatId",
    .columnCount = 14,
    .keys = {"SpareGroupId"},
    .identity = "SpareGroupId",
    .foreignKeys = {{"MMLibrary", "LibraryId", "LibraryId"},
                    {"MMMediaType", "MediaTypeId", "MediaTypeId"},
                    {"MMRecordingFormats", "PrefferedRecordingFormatId", "RecordingFormatId"}},
    .orderBy = "SpareGroupId",
    .rowSize = 872,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 864,
};
