// KVMMdriveInfo: the drive's row, read once.
#include "platform/mm/KVMMdriveInfo.h"

#include "Db/Tbl/MMDrive.h"
#include "platform/db/DbResult.h"

bool KVMMdriveInfo::load() {
  if (m_loaded) return true;
  MMDrive drive(nullptr);
  int code = drive.setWhere("DriveId = %d", m_driveId);
  if (code == mm::db::kOk) code = getOneRow(&drive, false, -1, 0);
  if (code != mm::db::kOk) {
    setLastError(code, code == mm::db::kNoData ? "drive [" + std::to_string(m_driveId) + "] is unknown"
                                               : std::string(drive.getErrorStr(code)));
    return false;
  }
  const MMDrive_t& row = *drive.getDataPtr();
  m_mediaId = row.MediaId;
  m_occupied = row.DriveOccupied != 0 ? 1 : 0;
  m_offlineReason = row.OfflineReason;
  m_loaded = true;
  setLastError(0);
  return true;
}

int KVMMdriveInfo::getMediaID() { return load() ? m_mediaId : -1; }

int KVMMdriveInfo::isDriveOccupied() { return load() ? m_occupied : -1; }

int KVMMdriveInfo::getOfflineReason() { return load() ? m_offlineReason : -1; }
