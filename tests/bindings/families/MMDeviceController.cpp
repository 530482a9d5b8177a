// Hand-copied description of the table MMDeviceController, checked against its family.
#include "Db/Tbl/MMDeviceController.h"
#include "bindings/FamilyExpectation.h"

// Expects three fixed text columns between two runs of integers. Seven integers end at 28, then
// 1025, 2049 and 1025 bytes of text reach 4127; the next integer is aligned to 4128, and nine of
// them end at 4164. SNRVolumeId refers to a column of another name, id in XBPhysicalDevice, so the
// order of local and referenced name matters.
MM_FAMILY_EXPECTATION(MMDeviceController) = {
    .objectName = "MMDeviceController",
    .version = "1.13.304.3",
    .structSchema = "i|i|i|i|i|i|i|s1025|s2049|s1025|i|i|i|i|i|i|i|i|i|",
    .columnList = "DeviceControllerId, ClientId, DeviceId, DeviceControllerActive, "
                  "DeviceControllerEnabled, SNRVolumeId, UseCount, UserName, UserPassword, Folder, "
                  "DeviceMounted, DeviceAccessible, VolumeRecoveryStatus, VolumeRecoveryTime, "
                  "VolumeScsiReserved, DeviceAccessType, RMStatus, RMStatusUpdateTime, "
                  "CredentialAssocId",
    .columnCount = 19,
    .keys = {"DeviceControllerId"},
    .identity = "DeviceControllerId",
    .foreignKeys = {{"MMDevice", "DeviceId", "DeviceId"},
                    {"XBPhysicalDevice", "SNRVolumeId", "id"}},
    .orderBy = "DeviceControllerId",
    .rowSize = 4164,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 4160,
};
