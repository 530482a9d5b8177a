// Hand-copied description of the table MMMasterPool, checked against its family.
#include "Db/Tbl/MMMasterPool.h"
#include "bindings/FamilyExpectation.h"

// Expects Descript, an unsized u, at offset 288 after six integers, with five more integers behind
// it. The last of them ends at 316, so the row is padded to 320. The one foreign key is LibraryId
// to MMLibrary; DriveTypeId has none here.
MM_FAMILY_EXPECTATION(MMMasterPool) = {
    .objectName = "MMMasterPool",
    .version = "1.12.276.3",
    .structSchema = "i|u257|i|i|i|i|i|i|u|i|i|i|i|i|",
    .columnList = "MasterPoolId, MasterPoolName, MasterPoolSoftState, MasterPoolEnabled, "
                  "LibraryId, TotalDrives, ReservedDrives, MaxSwitchForHost, Descript, "
                  "DriveTypeId, RMStatus, RMStatusUpdateTime, origYDId, origMasterPoolId",
    .columnCount = 14,
    .keys = {"MasterPoolId"},
    .identity = "MasterPoolId",
    .foreignKeys = {{"MMLibrary", "LibraryId", "LibraryId"}},
    .orderBy = "MasterPoolId",
    .rowSize = 320,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 312,
};
