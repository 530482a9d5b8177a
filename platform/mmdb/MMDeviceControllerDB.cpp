// MMDeviceControllerDB: reads of MMDeviceController through its table binding.
#include "platform/mmdb/MMDeviceControllerDB.h"

#include <string>

int MMDeviceControllerDB::getInfo(int deviceControllerId, MMDeviceController_t& row, DBtran* tran) {
  MMDeviceController table(tran);
  int code = table.setWhere("DeviceControllerId = %d", deviceControllerId);
  if (code == mm::db::kOk) code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMDeviceControllerDB::getInfo", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no device controller with this id", "device controller [" + std::to_string(deviceControllerId) + "]");
}

int MMDeviceControllerDB::getInfoByHstAndDeviceId(int hostId, int deviceId, MMDeviceController_t& row, DBtran* tran) {
  MMDeviceController table(tran);
  int code = table.setWhere("ClientId = %d AND DeviceId = %d", hostId, deviceId);
  table.setOrderBy("DeviceControllerId");
  table.setTop(1);
  if (code == mm::db::kOk) code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMDeviceControllerDB::getInfoByHstAndDeviceId", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no device controller of this media agent on this device",
              "media agent [" + std::to_string(hostId) + "] on device [" + std::to_string(deviceId) + "]");
}
