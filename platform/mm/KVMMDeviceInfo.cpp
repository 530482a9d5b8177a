// KVMMDeviceInfo: device controller switches through the MMDeviceController
// binding.
#include "platform/mm/KVMMDeviceInfo.h"

#include "Db/Tbl/MMDeviceController.h"

KVMMDeviceInfo::KVMMDeviceInfo(int) {}

int KVMMDeviceInfo::enableDeviceController(int deviceControllerId) { return setEnabled(deviceControllerId, 1); }

int KVMMDeviceInfo::disableDeviceController(int deviceControllerId) { return setEnabled(deviceControllerId, 0); }

int KVMMDeviceInfo::setEnabled(int deviceControllerId, int enabled) {
  return updateRow<MMDeviceController>("DeviceControllerId = %d", deviceControllerId, "DeviceControllerEnabled = %d",
                                       enabled);
}
