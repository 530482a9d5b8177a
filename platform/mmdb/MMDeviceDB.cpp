// MMDeviceDB: bound reads of MMDevice.  Rows are read by position into
// MMDevice_t, whose fields follow the table's columns one for one.
#include "platform/mmdb/MMDeviceDB.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

namespace {

using mm::mmdb::copyField;
using mm::mmdb::int32Of;

// Loads one device row, found by its id or through a mount path. Both SELECTs list the same 21
// columns in the same order, and the row reader copies them by index, so a column added, dropped
// or moved must change in both statements and in the reader together. The record is written only
// after a row was found, and the code then goes through keep.
void fill(const mm::db::SqlRow& r, MMDevice_t& d) {
  d.DeviceId = int32Of(r[0]);
  copyField(r[1], d.DeviceName);
  d.DeviceEnabled = int32Of(r[2]);
  d.DeviceBroken = int32Of(r[3]);
  // IntN names count from one and row indexes from zero, so Int5 comes from r[4] and Int17 from
  // r[16].
  d.Int5 = int32Of(r[4]);
  d.DeviceTypeId = int32Of(r[5]);
  d.OfflineReason = int32Of(r[6]);
  d.UniqueIdType = int32Of(r[7]);
  d.LUN = int32Of(r[8]);
  d.Attributes = int32Of(r[9]);
  d.Int11 = int32Of(r[10]);
  d.Int12 = int32Of(r[11]);
  d.Int13 = int32Of(r[12]);
  d.Int14 = int32Of(r[13]);
  d.Int15 = int32Of(r[14]);
  copyField(r[15], d.UniqueId);
  d.Int17 = int32Of(r[16]);
  d.Int18 = int32Of(r[17]);
  d.Int19 = int32Of(r[18]);
  d.Int20 = int32Of(r[19]);
  d.VendorId = int32Of(r[20]);
}

}  // namespace

int MMDeviceDB::getInfo(int deviceId, MMDevice_t& record, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT d.DeviceId, d.DeviceName, d.DeviceEnabled, d.DeviceBroken, d.Int5, d.DeviceTypeId, d.OfflineReason,"
      " d.UniqueIdType, d.LUN, d.Attributes, d.Int11, d.Int12, d.Int13, d.Int14, d.Int15, d.UniqueId, d.Int17,"
      " d.Int18, d.Int19, d.Int20, d.VendorId FROM MMDevice d WHERE d.DeviceId = ?1",
      {int64_t{deviceId}});
  if (r.code == mm::db::kOk) fill(r.rows[0], record);
  return keep("MMDeviceDB::getInfo", r.code, r.error, "no such device", "device [" + std::to_string(deviceId) + "]");
}

int MMDeviceDB::getInfoByMountPath(int mountPathId, MMDevice_t& record, DBtran* /*tran*/) {
  // A mount path linked to devices 9 and 4 gives device 4. Without a link MIN yields NULL, which
  // equals no DeviceId, so the result is 100. The same happens when the lowest linked id has no
  // MMDevice row; the next id is not tried.
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT d.DeviceId, d.DeviceName, d.DeviceEnabled, d.DeviceBroken, d.Int5, d.DeviceTypeId, d.OfflineReason,"
      " d.UniqueIdType, d.LUN, d.Attributes, d.Int11, d.Int12, d.Int13, d.Int14, d.Int15, d.UniqueId, d.Int17,"
      " d.Int18, d.Int19, d.Int20, d.VendorId FROM MMDevice d"
      " WHERE d.DeviceId = (SELECT MIN(m.DeviceId) FROM MMMountPathToStorageDevice m WHERE m.MountPathId = ?1)",
      {int64_t{mountPathId}});
  if (r.code == mm::db::kOk) fill(r.rows[0], record);
  return keep("MMDeviceDB::getInfoByMountPath", r.code, r.error, "no device holds this mount path",
              "mount path [" + std::to_string(mountPathId) + "]");
}
