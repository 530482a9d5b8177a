// MMDeviceControllerDB: reads of MMDeviceController through its table binding.
#include "platform/mmdb/MMDeviceControllerDB.h"

#include <string>

#include "Db/Proc/MMSetPrunerMAForCloudMountPath.h"
#include "platform/mmdb/RowList.h"

// Reads device controller rows through the table binding and runs the procedure that sets the
// pruners of a cloud mount path. The reads fetch only when the filter was accepted, so a filter
// failure reaches keep with the binding's own error text. The procedure call has two results to
// check: the code of running it and the code in its row.
int MMDeviceControllerDB::getInfo(int deviceControllerId, MMDeviceController_t& row, DBtran* tran) {
  MMDeviceController table(tran);
  int code = table.setWhere("DeviceControllerId = %d", deviceControllerId);
  if (code == mm::db::kOk) code = mm::mmdb::getOneRowInto(table, row);
  return keep("MMDeviceControllerDB::getInfo", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no device controller with this id", "device controller [" + std::to_string(deviceControllerId) + "]");
}

int MMDeviceControllerDB::getInfoByHstAndDeviceId(int hostId, int deviceId, MMDeviceController_t& row, DBtran* tran) {
  MMDeviceController table(tran);
  int code = table.setWhere("ClientId = %d AND DeviceId = %d", hostId, deviceId);
  // Order and top 1 work together: with controllers 12 and 7 for the pair, the row of 7 is
  // returned.
  table.setOrderBy("DeviceControllerId");
  table.setTop(1);
  if (code == mm::db::kOk) code = mm::mmdb::getOneRowInto(table, row);
  return keep("MMDeviceControllerDB::getInfoByHstAndDeviceId", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no device controller of this media agent on this device",
              "media agent [" + std::to_string(hostId) + "] on device [" + std::to_string(deviceId) + "]");
}

int MMDeviceControllerDB::setPrunerMAForCloudMountPath(int mountPathId, DBtran* tran) {
  MMSetPrunerMAForCloudMountPath procedure(tran);
  procedure.setValues(mountPathId);
  const int code = getOneRow(&procedure, false, -1, 0);
  const std::string what = "mount path [" + std::to_string(mountPathId) + "]";
  // A run without a result row becomes kErrNoRowChanged; left as 100, keep would take its no-row
  // branch and log nothing.
  if (code != mm::db::kOk)
    return keep("MMDeviceControllerDB::setPrunerMAForCloudMountPath", code == mm::db::kNoData ? mm::db::kErrNoRowChanged : code,
                procedure.getErrorStr(code), "", what);
  // Running is not yet success: a -1 in o_retCode is kept as an error although code is 0 here.
  const int result = procedure.getDataPtr()->o_retCode;
  if (result == 0) return setDBError(0);
  return setDBError(result, what + ": the pruner media agents could not be set", result);
}
