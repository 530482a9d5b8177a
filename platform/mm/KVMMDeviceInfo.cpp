// KVMMDeviceInfo: device controller switches through the MMDeviceController
// binding.
#include "platform/mm/KVMMDeviceInfo.h"

#include <string>

#include "Db/Tbl/MMDeviceController.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"

// Changes one row per call, by two routes that report failure differently. The controller switches
// go through setEnabled and return what updateRow gives; the device changes pass changeDevice an
// SQL text in which ?1 is the device id and ?2 the new value, and get 0 or -1, with the cause left
// for GetLastError.
KVMMDeviceInfo::KVMMDeviceInfo(int) {}

int KVMMDeviceInfo::enableDeviceController(int deviceControllerId) { return setEnabled(deviceControllerId, 1); }

int KVMMDeviceInfo::disableDeviceController(int deviceControllerId) { return setEnabled(deviceControllerId, 0); }

int KVMMDeviceInfo::setEnabled(int deviceControllerId, int enabled) {
  return updateRow<MMDeviceController>("DeviceControllerId = %d", deviceControllerId, "DeviceControllerEnabled = %d",
                                       enabled);
}

int KVMMDeviceInfo::changeDevice(int deviceId, const char* sql, const mm::db::SqlValue& value) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, {int64_t{deviceId}, value});
  // An UPDATE that matches no row still ends with kOk, so the change count decides: kOk with 0
  // changes becomes kErrNoRowChanged below, while a real database error keeps its own code and
  // text.
  if (r.code == mm::db::kOk && r.changes > 0) return setLastError(0);
  const bool noRow = r.code == mm::db::kOk || r.code == mm::db::kNoData;
  setLastError(noRow ? mm::db::kErrNoRowChanged : r.code,
               "device [" + std::to_string(deviceId) + "]: " + (noRow ? "no row changed" : r.error));
  return -1;
}

int KVMMDeviceInfo::renameDevice(int deviceId, char* name) {
  const std::string text = name != nullptr ? name : "";
  // The limit counts bytes, not characters: 512 pass, 513 are refused before any SQL runs. A null
  // name has become "" and is written as an empty name.
  if (text.size() > 512) {
    setLastError(mm::db::kErrRefused, "device [" + std::to_string(deviceId) + "]: name longer than 512 bytes");
    return -1;
  }
  return changeDevice(deviceId, "UPDATE MMDevice SET DeviceName = ?2 WHERE DeviceId = ?1", text);
}

int KVMMDeviceInfo::enableDevice(int deviceId) {
  return changeDevice(deviceId, "UPDATE MMDevice SET DeviceEnabled = ?2 WHERE DeviceId = ?1", int64_t{1});
}

int KVMMDeviceInfo::disableDevice(int deviceId) {
  return changeDevice(deviceId, "UPDATE MMDevice SET DeviceEnabled = ?2 WHERE DeviceId = ?1", int64_t{0});
}
