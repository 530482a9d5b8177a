// KVMMdrivePoolInfo: changes to one drive pool through the MMDrivePool binding.
#include "platform/mm/KVMMdrivePoolInfo.h"

#include <cstring>

#include "Db/Tbl/MMDrivePool.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"

namespace {
// Changes the name, enabled state and switch limit of one drive pool through updateRow, which
// returns the database code itself, and reads the enabled state with a query of its own. This
// constant bounds the name in bytes, not characters.
constexpr size_t kMaxNameLength = 256;
}

KVMMdrivePoolInfo::KVMMdrivePoolInfo(int drivePoolId, int) : m_drivePoolId(drivePoolId) {}

int KVMMdrivePoolInfo::setMaxDrivesToSwitch(int maxDrives) {
  return updateRow<MMDrivePool>("DrivePoolId = %d", m_drivePoolId, "MaxDrivesToSwitch = %d", maxDrives);
}

// A null name is stored as an empty one. 256 bytes pass; 257 are refused before the table is
// touched.
int KVMMdrivePoolInfo::setDrivepoolName(const char* name, int) {
  const char* text = name != nullptr ? name : "";
  if (std::strlen(text) > kMaxNameLength)
    return setLastError(mm::db::kErrRefused, "the drive pool name is longer than 256 bytes");
  return updateRow<MMDrivePool>("DrivePoolId = %d", m_drivePoolId, "DrivePoolName = '%s'", text);
}

int KVMMdrivePoolInfo::markDrivePoolState(bool enabled) {
  return updateRow<MMDrivePool>("DrivePoolId = %d", m_drivePoolId, "DrivePoolEnabled = %d", enabled ? 1 : 0);
}

// Returns 0 both for a disabled pool and for a failed read or missing pool; GetErrorCode tells
// them apart, being 0 only when the pool was read.
int KVMMdrivePoolInfo::getdrivePoolEnabled() {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT DrivePoolEnabled FROM MMDrivePool WHERE DrivePoolId = ?1",
                                 {int64_t{m_drivePoolId}});
  if (r.code != mm::db::kOk) {
    setLastError(r.code, r.code == mm::db::kNoData ? "no such drive pool" : r.error);
    return 0;
  }
  setLastError(0);
  return mm::db::asInt(r.rows[0][0]) != 0 ? 1 : 0;
}
