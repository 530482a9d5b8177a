// MMDriveDB: drive rows through the MMDrive binding.
#include "platform/mmdb/MMDriveDB.h"

#include <string>

#include "platform/mmdb/RowList.h"

namespace {

std::string driveText(int driveId) { return "drive [" + std::to_string(driveId) + "]"; }

}  // namespace

int MMDriveDB::getInfo(int driveId, MMDrive_t& row, DBtran* tran) {
  MMDrive table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "DriveId = %d", driveId, row, error);
  return keep("MMDriveDB::getInfo", code, error, "no such drive", driveText(driveId));
}

int MMDriveDB::setEnabled(int driveId, DBtran* tran) { return setEnabledTo("MMDriveDB::setEnabled", driveId, 1, tran); }

int MMDriveDB::setDisabled(int driveId, DBtran* tran) {
  return setEnabledTo("MMDriveDB::setDisabled", driveId, 0, tran);
}

// Shared body of setEnabled and setDisabled. The update runs only after setWhere has succeeded, so
// a condition that failed never leads to an update without its filter.
int MMDriveDB::setEnabledTo(const char* tag, int driveId, int enabled, DBtran* tran) {
  MMDrive table(tran);
  int code = table.setWhere("DriveId = %d", driveId);
  if (code == mm::db::kOk) code = table.rowUpdate("DriveEnabled = %d", enabled);
  // An update that matched no row becomes kNoData, so a setter answers an unknown id with the same
  // 100 as getInfo.
  if (code == mm::db::kErrNoRowChanged) code = mm::db::kNoData;
  // The binding is asked for its text only on a real database error; an unknown drive is described
  // by "no such drive" instead.
  return keep(tag, code, code == mm::db::kOk || code == mm::db::kNoData ? "" : table.getErrorStr(code),
              "no such drive", driveText(driveId));
}
