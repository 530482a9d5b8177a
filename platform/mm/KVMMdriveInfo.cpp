// KVMMdriveInfo: the drive's row, read once; its states, counters and
// controllers written through the MMDrive and MMDriveController bindings;
// the drive hardware reached through platform/effects.
#include "platform/mm/KVMMdriveInfo.h"

#include "Db/Tbl/MMDrive.h"
#include "Db/Tbl/MMDriveController.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "platform/mmdb/MMDriveDB.h"

namespace {

// Gives access to one drive: its row, its controllers and its hardware. The getters share a copy
// of the row that load() fetches on first use, and a successful write to the drive's row drops
// that copy so the next getter reads again. Writes of the drive's columns end in driveWritten,
// while markDriveState and setControllerEnabled translate their own results. Failures pass through
// fail, which keeps the real code and returns -1.
std::string driveText(int driveId) { return "drive [" + std::to_string(driveId) + "]"; }

}  // namespace

void KVMMdriveInfo::setDriveId(int driveId) {
  m_driveId = driveId;
  // Only the flag is reset; the old values stay in the members, so they must not be read without
  // calling load() first.
  m_loaded = false;
}

// Returns false with the error kept when the row cannot be had. m_loaded then stays false, so the
// next getter tries the database again.
bool KVMMdriveInfo::load() {
  if (m_loaded) return true;
  MMDrive drive(nullptr);
  int code = drive.setWhere("DriveId = %d", m_driveId);
  if (code == mm::db::kOk) code = getOneRow(&drive, false, -1, 0);
  if (code != mm::db::kOk) {
    // A missing row is turned into the drive's own error code, while other failures keep the
    // database code and text.
    if (code == mm::db::kNoData) {
      setLastError(kErrInvalidDrive, driveText(m_driveId) + " is unknown");
    } else {
      setLastError(code, drive.getErrorStr(code));
    }
    return false;
  }
  const MMDrive_t& row = *drive.getDataPtr();
  m_mediaId = row.MediaId;
  // Any value other than 0 becomes 1, so the getter's -1 can only mean a failed read.
  m_occupied = row.DriveOccupied != 0 ? 1 : 0;
  m_offlineReason = row.OfflineReason;
  m_enabled = row.DriveEnabled != 0 ? 1 : 0;
  m_attributes = row.Attributes;
  // Kept as a member because getDriveAliasName hands out a pointer into it, which must outlive the
  // local table object.
  m_alias = row.AliasName;
  m_loaded = true;
  setLastError(0);
  return true;
}

int KVMMdriveInfo::getMediaID() { return load() ? m_mediaId : -1; }

int KVMMdriveInfo::isDriveOccupied() { return load() ? m_occupied : -1; }

int KVMMdriveInfo::getOfflineReason() { return load() ? m_offlineReason : -1; }

// The pointer refers to m_alias, which the next real read assigns again. A successful write to the
// drive's row causes such a read at the next getter, so copy the text if it is needed beyond that.
const char* KVMMdriveInfo::getDriveAliasName() { return load() ? m_alias.c_str() : nullptr; }

int KVMMdriveInfo::getDriveEnabled() { return load() ? m_enabled : -1; }

int KVMMdriveInfo::getAttribute() { return load() ? m_attributes : -1; }

// Queries on every call and does not use the cached row. The inner join skips controllers whose
// client has no APP_Client row, so those count as no controller.
const char* KVMMdriveInfo::getHost(int drivePoolId) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT c.name FROM MMDriveController dc JOIN APP_Client c ON c.id = dc.ClientId"
                                 " WHERE dc.DriveId = ?1 AND dc.DrivePoolId = ?2 ORDER BY dc.DriveControllerId LIMIT 1",
                                 {int64_t{m_driveId}, int64_t{drivePoolId}});
  if (r.code == mm::db::kNoData) {
    setLastError(kErrNoDriveController,
                 driveText(m_driveId) + " has no controller in drive pool [" + std::to_string(drivePoolId) + "]");
    return nullptr;
  }
  if (r.code != mm::db::kOk) {
    setLastError(r.code, r.error);
    return nullptr;
  }
  // The result set ends with this call, so the name is kept in m_host and the returned pointer
  // refers to that.
  m_host = mm::db::asText(r.rows[0][0]);
  setLastError(0);
  return m_host.c_str();
}

int KVMMdriveInfo::resetDrive(int drivePoolId) {
  const std::string id = std::to_string(m_driveId);
  return requestLibraryHardware("resetDrive", id, {id, std::to_string(drivePoolId)});
}

// Works on the driveId argument, not on m_driveId. It calls request directly because
// requestLibraryHardware would replace an empty answer text: code 5 without output stays code 5
// with an empty text here, where the base would write "failed with code 5".
int KVMMdriveInfo::doScsi2ReleaseReset(int driveId, int) {
  const std::string id = std::to_string(driveId);
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::LibraryHardware, "doScsi2ReleaseReset", id, ""}, {id});
  if (!answer.reached())
    return fail(-1, "doScsi2ReleaseReset: " + (answer.detail.empty() ? std::string(mm::effects::kNotReachable)
                                                                     : answer.detail));
  // The hardware's own text alone: empty when it gave none.
  return answer.code == 0 ? setLastError(0) : fail(answer.code, answer.output);
}

// The number of zeros passed must equal the number of %d in the chosen list: three for the
// counters since cleaning, nine with the lifetime ones. One update carries them all, so the
// counters change together.
int KVMMdriveInfo::resetDriveCounters(bool lifetimeToo) {
  constexpr char kSinceClean[] = "NumSoftErrsSinceClean = %d, NumHardErrsSinceClean = %d, MinutesUsedSinceClean = %d";
  constexpr char kAll[] =
      "NumSoftErrsSinceClean = %d, NumHardErrsSinceClean = %d, MinutesUsedSinceClean = %d, "
      "NumMountsLifeTime = %d, NumBackupsLifeTime = %d, NumRestoresLifeTime = %d, NumSoftErrsLifeTime = %d, "
      "NumHardErrsLifeTime = %d, MinutesUsedLifeTime = %d";
  MMDrive table(nullptr);
  int code = table.setWhere("DriveId = %d", m_driveId);
  if (code == mm::db::kOk)
    code = lifetimeToo ? table.rowUpdate(kAll, 0, 0, 0, 0, 0, 0, 0, 0, 0) : table.rowUpdate(kSinceClean, 0, 0, 0);
  return driveWritten(table, code);
}

// The set list must hold exactly one %d, which takes value.
int KVMMdriveInfo::setDriveColumn(const char* setList, int value) {
  MMDrive table(nullptr);
  int code = table.setWhere("DriveId = %d", m_driveId);
  if (code == mm::db::kOk) code = table.rowUpdate(setList, value);
  return driveWritten(table, code);
}

// TABLE must be the object that ran the write, since the error text is asked from it. Success
// clears m_loaded, without which the getters would go on answering from the row as it was before
// the write.
int KVMMdriveInfo::driveWritten(DBtable& table, int code) {
  if (code == mm::db::kErrNoRowChanged) return fail(kErrInvalidDrive, driveText(m_driveId) + " is unknown");
  if (code != mm::db::kOk) return fail(code, table.getErrorStr(code));
  m_loaded = false;
  return setLastError(0);
}

// setLastError returns the code it keeps; this wrapper exists so that methods can return -1 and
// keep the code in one statement.
int KVMMdriveInfo::fail(int code, const std::string& text) {
  setLastError(code, text);
  return -1;
}

// Goes through MMDriveDB, where a missing drive is tested as kNoData and not as kErrNoRowChanged,
// so driveWritten cannot be used here. The cached row is dropped because it holds the enabled
// state.
int KVMMdriveInfo::markDriveState(bool enabled) {
  MMDebug debug("KVMMdriveInfo::markDriveState");
  MMDriveDB drives(debug);
  const int code = enabled ? drives.setEnabled(m_driveId) : drives.setDisabled(m_driveId);
  if (code == mm::db::kNoData) return fail(kErrInvalidDrive, driveText(m_driveId) + " is unknown");
  if (code != mm::db::kOk) return fail(code, drives.getErrorText());
  m_loaded = false;
  return setLastError(0);
}

int KVMMdriveInfo::markDriveStateBroken(bool broken) { return setDriveColumn("DriveBroken = %d", broken ? 1 : 0); }

// The drive id is part of the condition, so a controller id that belongs to another drive matches
// no row and is refused, not changed. The cached row stays valid, as it holds no controller
// column.
int KVMMdriveInfo::setControllerEnabled(int controllerId, int enabled) {
  MMDriveController table(nullptr);
  int code = table.setWhere("DriveControllerId = %d AND DriveId = %d", controllerId, m_driveId);
  if (code == mm::db::kOk) code = table.rowUpdate("DriveControllerEnabled = %d", enabled);
  if (code == mm::db::kErrNoRowChanged)
    return fail(kErrNoDriveController,
                "drive controller [" + std::to_string(controllerId) + "] is no controller of " + driveText(m_driveId));
  if (code != mm::db::kOk) return fail(code, table.getErrorStr(code));
  return setLastError(0);
}

int KVMMdriveInfo::setDriveControllerEnabledByUser(int controllerId) { return setControllerEnabled(controllerId, 1); }

int KVMMdriveInfo::setDriveControllerDisabledByUser(int controllerId) { return setControllerEnabled(controllerId, 0); }
