// Hand-copied description of the table MMDrivePool, checked against its family.
#include "Db/Tbl/MMDrivePool.h"
#include "bindings/FamilyExpectation.h"

// Expects one foreign key, to MMCopyManagerCtrl, and none for ClientId, CostCategoryId or
// MasterPoolId. DrivePoolName ends at 261 and the integers resume at 264. The last column ends at
// 396, and the row is padded to 400 because Descript, an unsized u, needs eight-byte alignment.
MM_FAMILY_EXPECTATION(MMDrivePool) = {
    .objectName = "MMDrivePool",
    .version = "1.24.276.2",
    .structSchema = "i|u257|i|i|i|i|i|s65|i|i|u|i|i|i|i|i|i|i|",
    .columnList = "DrivePoolId, DrivePoolName, DrivePoolSoftState, DrivePoolEnabled, "
                  "ReservedDrives, DrivePoolType, MaxDrivesToSwitch, CopyMgrAccessPath, "
                  "CopyManagerCtrlId, CostCategoryId, Descript, ClientId, MasterPoolId, "
                  "NDMPHostId, RMStatus, RMStatusUpdateTime, origYDId, origDrivePoolId",
    .columnCount = 18,
    .keys = {"DrivePoolId"},
    .identity = "DrivePoolId",
    .foreignKeys = {{"MMCopyManagerCtrl", "CopyManagerCtrlId", "CopyManagerCtrlId"}},
    .orderBy = "DrivePoolId",
    .rowSize = 400,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 392,
};
