// KVMMdrivePoolInfo: changes to one drive pool through the MMDrivePool binding.
#include "platform/mm/KVMMdrivePoolInfo.h"

#include <cstring>

#include "Db/Tbl/MMDrivePool.h"
#include "platform/db/DbResult.h"

namespace {
constexpr size_t kMaxNameLength = 256;
}

KVMMdrivePoolInfo::KVMMdrivePoolInfo(int drivePoolId, int) : m_drivePoolId(drivePoolId) {}

int KVMMdrivePoolInfo::setMaxDrivesToSwitch(int maxDrives) {
  return updateRow<MMDrivePool>("DrivePoolId = %d", m_drivePoolId, "MaxDrivesToSwitch = %d", maxDrives);
}

int KVMMdrivePoolInfo::setDrivepoolName(const char* name, int) {
  const char* text = name != nullptr ? name : "";
  if (std::strlen(text) > kMaxNameLength)
    return setLastError(mm::db::kErrRefused, "the drive pool name is longer than 256 bytes");
  return updateRow<MMDrivePool>("DrivePoolId = %d", m_drivePoolId, "DrivePoolName = '%s'", text);
}
