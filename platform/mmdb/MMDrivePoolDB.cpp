// MMDrivePoolDB: reads of MMDrivePool through its table binding.
#include "platform/mmdb/MMDrivePoolDB.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Walks from the controller to its device, to the mount paths on that device, to their master
// pools, and then takes this client's drive pool in one of those master pools.
int MMDrivePoolDB::getInfoByDeviceControllerID(int deviceControllerId, int clientId, MMDrivePool_t& row,
                                               DBtran* tran) {
  MMDrivePool table(tran);
  // The condition names the client first, so the arguments are passed in the reverse of the
  // method's own parameter order. Mount paths whose MasterPoolId is 0 are left out of the
  // subquery.
  int code = table.setWhere(
      "ClientId = %d AND MasterPoolId IN (SELECT mp.MasterPoolId FROM MMMountPath mp"
      " JOIN MMMountPathToStorageDevice m2d ON m2d.MountPathId = mp.MountPathId"
      " JOIN MMDeviceController dc ON dc.DeviceId = m2d.DeviceId"
      " WHERE dc.DeviceControllerId = %d AND mp.MasterPoolId <> 0)",
      clientId, deviceControllerId);
  // The order makes the single row taken by setTop predictable: if pools 7 and 4 both match, the
  // result is 4.
  table.setOrderBy("DrivePoolId");
  table.setTop(1);
  if (code == mm::db::kOk) code = mm::mmdb::getOneRowInto(table, row);
  return keep("MMDrivePoolDB::getInfoByDeviceControllerID", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no drive pool of this media agent behind this device controller",
              "device controller [" + std::to_string(deviceControllerId) + "] of media agent [" +
                  std::to_string(clientId) + "]");
}

int MMDrivePoolDB::getInfo(int drivePoolId, MMDrivePool_t& row, DBtran* tran) {
  MMDrivePool table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "DrivePoolId = %d", drivePoolId, row, error);
  return keep("MMDrivePoolDB::getInfo", code, error, "no such drive pool",
              "drive pool [" + std::to_string(drivePoolId) + "]");
}

// An existence test: one matching drive is enough, hence LIMIT 1, and the value selected is not
// read.
int MMDrivePoolDB::isFormatSupported(int drivePoolId, int formatId, bool& supported, DBtran*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT 1 FROM MMDriveController mc"
                                 " JOIN MMDrive md ON md.DriveId = mc.DriveId"
                                 " JOIN MMRecFmtMedTyp rf ON rf.DriveTypeId = md.DriveTypeId"
                                 " WHERE mc.DrivePoolId = ?1 AND rf.RecordingFormatId = ?2 LIMIT 1",
                                 {int64_t{drivePoolId}, int64_t{formatId}});
  // Finding no row must pass this check, because it is the answer "not supported"; only a failed
  // read returns here, before SUPPORTED is assigned.
  if (!r.ok())
    return keep("MMDrivePoolDB::isFormatSupported", r.code, r.error, "",
                "drive pool [" + std::to_string(drivePoolId) + "]");
  supported = r.code == mm::db::kOk;
  return 0;
}
