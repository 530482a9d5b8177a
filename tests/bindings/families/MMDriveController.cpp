// Hand-copied description of the table MMDriveController, checked against its family.
#include "Db/Tbl/MMDriveController.h"
#include "bindings/FamilyExpectation.h"

// Expects a 17-column row whose foreign key map is empty, although it has ClientId, DriveId and
// DrivePoolId columns; a foreign key added to the family needs an entry here. Seven integers end
// at 180, so the eight-byte DriveControllerOfflineTimeStamp starts at 184. The row ends at 312
// with no tail padding.
MM_FAMILY_EXPECTATION(MMDriveController) = {
    .objectName = "MMDriveController",
    .version = "1.17.304.2",
    .structSchema = "i|s145|i|i|i|i|i|i|i|x|i|i|s33|s65|i|i|i|",
    .columnList = "DriveControllerId, DriveControllerName, ClientId, DriveControllerSoftState, "
                  "DriveControllerActive, DriveControllerType, DriveControllerEnabled, "
                  "DriveAccessible, DriveControllerOfflineReason, DriveControllerOfflineTimeStamp, "
                  "DriveId, DrivePoolId, SCSIId, AccessPath, HasScsiReserved, RMStatus, "
                  "RMStatusUpdateTime",
    .columnCount = 17,
    .keys = {"DriveControllerId"},
    .identity = "DriveControllerId",
    .foreignKeys = {},
    .orderBy = "DriveControllerId",
    .rowSize = 312,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 308,
};
