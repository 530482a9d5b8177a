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
