// Hand-copied description of the table MMMedia, checked against its family.
#include "Db/Tbl/MMMedia.h"
#include "bindings/FamilyExpectation.h"

// Expects a 37-column row whose foreign keys depend on the order of registration. The test clears
// a table's column map at an entry without the flag, so MMLibrary ends with LastWriteLibraryId
// mapped to LibraryId, and MMSpareGroup with origSpareGroupId mapped to SpareGroupId. Moving those
// entries ahead of the LibraryId and SpareGroupId ones would change the expected map. The row ends
// in fixed text: HwEncKey takes 115 bytes from 784 to 899, and the eight-byte fields before it
// cause padding to 904.
MM_FAMILY_EXPECTATION(MMMedia) = {
    .objectName = "MMMedia",
    .version = "1.51.210.7",
    .structSchema = "i|s301|s257|i|x|i|x|x|i|i|x|i|s34|i|i|i|i|i|i|i|b|i|i|u|i|b|i|b|i|i|i|i|i|"
                    "i|i|b|s115|",
    .columnList = "MediaId, UniqueId, BarCode, MediaTypeId, CreationTime, NumberOfReUses, "
                  "LastRestoreTime, LastBackupTime, LibraryId, SpareGroupId, LastExportTime, "
                  "MediaLocation, ExternalGUID, MediaFlags, IsOMLWritten, MediaStatusReason, "
                  "ExportLocationId, LastWriteLibraryId, Attributes, ContainerId, OverWriteJobId, "
                  "origYDdomionID, origYDmediaID, Descript, NumberOfSideOverwrites, ScheduleRunId, "
                  "retentionFlags, retentionExpireTime, IsAged, IsInMediaGroup, PinMediaExpireTime, "
                  "origSpareGroupId, RMSpareStatus, RMSpareStatusUpdateTime, ExtendedAttributes, "
                  "minRetentionTime, HwEncKey",
    .columnCount = 37,
    .keys = {"MediaId"},
    .identity = "MediaId",
    // Registered in this order; the later key to MMLibrary and to
    // MMSpareGroup replaces the earlier one, leaving five entries.
    .foreignKeys = {{"MMMediaType", "MediaTypeId", "MediaTypeId"},
                    {"MMLibrary", "LibraryId", "LibraryId"},
                    {"MMSpareGroup", "SpareGroupId", "SpareGroupId"},
                    {"MMExportLocation", "ExportLocationId", "ExportLocationId"},
                    {"MMLibrary", "LastWriteLibraryId", "LibraryId"},
                    {"MMContainer", "ContainerId", "ContainerId"},
                    {"MMSpareGroup", "origSpareGroupId", "SpareGroupId"}},
    .orderBy = "MediaId",
    .rowSize = 904,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 784,
};
