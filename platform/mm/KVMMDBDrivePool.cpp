// KVMMDBDrivePool: drive pool columns through the MMDrivePool binding.
#include "platform/mm/KVMMDBDrivePool.h"

#include <cstring>
#include <string>

#include "Db/Tbl/MMDrivePool.h"
#include "platform/db/DbResult.h"

namespace {

// Updates the name or description of a drive pool row and reports 0 or -1, with the details kept
// on the object. Both setters select the row by id, update it only if that worked, and pass the
// code to written, which turns an update that changed no row into the missing pool error.
constexpr int kErrMissing = 193;  // EV_E_MM_NO_DRIVEPOOL
constexpr size_t kMaxNameLength = 256;

}  // namespace

int KVMMDBDrivePool::written(int code, const char* errorText, int id) {
  if (code == mm::db::kOk) {
    setDBError(code);
    return 0;
  }
  if (code == mm::db::kErrNoRowChanged) {
    setDBError(mm::db::kNoData, "drive pool [" + std::to_string(id) + "]: no such drive pool", kErrMissing);
  } else {
    setDBError(code, errorText);
  }
  return -1;
}

int KVMMDBDrivePool::setDrivepoolName(int id, const char* name, DBtran* tran) {
  const char* text = name != nullptr ? name : "";
  // strlen counts bytes, not characters, so a name with multibyte characters reaches the limit
  // sooner. Exactly 256 bytes pass and 257 are refused, before the table is opened.
  if (std::strlen(text) > kMaxNameLength) {
    setDBError(mm::db::kErrRefused, "the drive pool name is longer than 256 bytes");
    return -1;
  }
  MMDrivePool table(tran);
  int code = table.setWhere("DrivePoolId = %d", id);
  if (code == mm::db::kOk) code = table.rowUpdate("DrivePoolName = '%s'", text);
  // The error text is fetched from the binding only after a failure, while the table still exists;
  // written receives plain text and needs no access to it.
  return written(code, code == mm::db::kOk ? "" : table.getErrorStr(code), id);
}

int KVMMDBDrivePool::setDescription(int id, const char* description, DBtran* tran) {
  MMDrivePool table(tran);
  int code = table.setWhere("DrivePoolId = %d", id);
  if (code == mm::db::kOk) code = table.rowUpdate("Descript = '%s'", description != nullptr ? description : "");
  return written(code, code == mm::db::kOk ? "" : table.getErrorStr(code), id);
}
