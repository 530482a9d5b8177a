// Hand-copied description of the table MMExportLocation, checked against its family.
#include "Db/Tbl/MMExportLocation.h"
#include "bindings/FamilyExpectation.h"

// Expects seven columns in which fixed texts push later integers to aligned offsets: Descript ends
// at 1293, so origYDId starts at 1296, and ModifiedTime lies at 1368 because GUID ends at 1365.
MM_FAMILY_EXPECTATION(MMExportLocation) = {
    .objectName = "MMExportLocation",
    .version = "1.17.2.2",
    .structSchema = "i|u257|i|u1025|i|s65|i|",
    .columnList = "ExportLocationId, ExportLocation, Type, Descript, origYDId, GUID, ModifiedTime",
    .columnCount = 7,
    .keys = {"ExportLocationId"},
    .identity = "ExportLocationId",
    .foreignKeys = {},
    .orderBy = "ExportLocationId",
    .rowSize = 1372,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 1368,
};
