// KVMMmountPath: mount paths added and removed through the media manager
// (platform/effects) and their rows in MMMountPath; the space refresh asked
// of a mount path's media agent; on-demand pruning requests handed to the
// media manager service.
#include "platform/mm/KVMMmountPath.h"

#include <string>

#include "Db/Tbl/MMMountPath.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Family.h"
#include "platform/msg/MessageClasses.h"
#include "platform/effects/InputRules.h"

// Carries out mount path requests by asking the media manager or a remote service through
// mm::effects, by running SQL on the main database, or both. Adding and deleting do both and ask
// first, so a refusal leaves MMMountPath as it was. The kept record m_info links the rest:
// getMountPathInfo fills it and hands out a pointer into it, and updateMountPath writes back what
// the caller changed there, so the load has to come first. addMountPath instead takes its name
// from the record given at construction. Failures come back as -1, with the detail stored through
// setLastError.
int KVMMmountPath::addMountPath(int& id, int libraryId) {
  // A null name becomes "", which the next check refuses like any other empty name; building a
  // std::string from a null pointer would be undefined.
  const std::string name = m_info.Name3 != nullptr ? m_info.Name3 : "";
  if (const auto refusal = mm::effects::refusalOfPathOrBarcode("mount path", name))
    return setLastError(-1, *refusal), -1;
  if (requestLibraryHardware("addMountPath", std::to_string(libraryId), {name}) != 0) return -1;
  // The new id is worked out inside the INSERT itself: with 41 as the highest MountPathId the row
  // gets 42, and in an empty table COALESCE turns the null maximum into 0, so the first row gets
  // 1. The row starts enabled, with empty user name and password.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "INSERT INTO MMMountPath (MountPathId, MountPathName, LibraryId, UserName, UserPassword,"
                                 " IsEnabled) VALUES ((SELECT COALESCE(MAX(MountPathId), 0) + 1 FROM MMMountPath), ?1,"
                                 " ?2, '', '', 1)",
                                 {name, int64_t{libraryId}});
  if (r.code != mm::db::kOk) return setLastError(r.code, r.error), -1;
  // Set only after the insert succeeded; on each earlier return the caller's id keeps its old
  // value.
  id = static_cast<int>(r.lastInsertId);
  return setLastError(0);
}

// The row is deleted only once the media manager has answered 0. The id goes out twice as text, as
// the target and as the one argument, but is bound as a number in the SQL.
int KVMMmountPath::delMountPath(int id, bool) {
  const std::string what = std::to_string(id);
  if (requestLibraryHardware("delMountPath", what, {what}) != 0) return -1;
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM MMMountPath WHERE MountPathId = ?1", {int64_t{id}});
  if (!r.ok()) return setLastError(r.code, r.error), -1;
  // An id without a row is a failure here even though the request before it succeeded. The comma
  // expression makes the method return -1 whatever setLastError returns.
  if (r.changes == 0) return setLastError(mm::db::kErrNoRowChanged, "mount path [" + what + "]: no row changed"), -1;
  return setLastError(0);
}

// The mount path id travels only as the target and the argument list is empty. Nothing is written
// to the database here.
int KVMMmountPath::sendKVMAMagneticUpdatesForMountPath(int mountPathId) {
  return requestOutside(mm::effects::Family::RemoteService, "sendKVMAMagneticUpdatesForMountPath",
                        std::to_string(mountPathId), {});
}

// Calls mm::effects::request directly, because the caller must be able to tell a service that was
// not reached (-1) from one that answered with a refusal (0, with the code in error).
int KVMMmountPath::sendInitiatePruningReq(MediaManager::InitiatePruningReq*& request, int& error) {
  std::string text;
  // A null request and a failed serialize end the same way, before anything is sent and with error
  // untouched.
  if (request == nullptr || request->serialize(text) != 0) {
    setLastError(-1, "InitiatePruningReq: the request could not be written");
    return -1;
  }
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, "InitiatePruningReq", "MediaManager", ""}, {text});
  if (!answer.reached()) {
    setLastError(-1, std::string("InitiatePruningReq: ") +
                         (answer.detail.empty() ? mm::effects::kNotReachable : answer.detail));
    return -1;
  }
  error = answer.code;
  // A refusal is still recorded for GetLastError although the method returns 0. An answer code of
  // 7 gives error = 7 and the text "InitiatePruningReq failed with code 7"; an answer of 0 clears
  // the text.
  setLastError(answer.code, answer.code == 0 ? "" : "InitiatePruningReq failed with code " + std::to_string(answer.code));
  return 0;
}

int KVMMmountPath::getMountPathInfoByVolume(int volumeId, MMSMountpathInfo& info) {
  // The inner join yields no row both for an unknown volume and for one whose CurrMountPathId
  // matches no mount path, so the two cases share one error text. The result goes to the caller's
  // record only; m_info is not touched, so updateMountPath does not see it.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT p.MountPathId, p.MediaSideId FROM MMVolume v"
                                 " JOIN MMMountPath p ON p.MountPathId = v.CurrMountPathId WHERE v.VolumeId = ?1",
                                 {int64_t{volumeId}});
  if (r.code != mm::db::kOk) {
    setLastError(r.code, "volume [" + std::to_string(volumeId) + "]: " +
                             (r.code == mm::db::kNoData ? "no such volume on a mount path" : r.error));
    return -1;
  }
  info.Int1 = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  info.Int2 = static_cast<int>(mm::db::asInt(r.rows[0][1]));
  return setLastError(0);
}

int KVMMmountPath::getMountPathInfo(int mountPathId, MMSMountpathInfo*& info) {
  info = nullptr;
  // The left joins keep the mount path's row when it has no media side or medium; COALESCE then
  // gives media type 0, the value updateMountPath skips.
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT p.MountPathId, p.MediaSideId, p.IsEnabled, COALESCE(m.MediaTypeId, 0), p.NumberOfWriters,"
      " p.MaxConcurrentWriters FROM MMMountPath p LEFT JOIN MMMediaSide s ON s.MediaSideId = p.MediaSideId"
      " LEFT JOIN MMMedia m ON m.MediaId = s.MediaId WHERE p.MountPathId = ?1",
      {int64_t{mountPathId}});
  if (r.code != mm::db::kOk) {
    setLastError(r.code, "mount path [" + std::to_string(mountPathId) + "]: " +
                             (r.code == mm::db::kNoData ? std::string("no such mount path") : r.error));
    return -1;
  }
  // Resets the kept record only after a successful read, so fields the query does not supply hold
  // no leftovers. After a failed read the earlier record stays in m_info, and updateMountPath
  // would still write that one.
  m_info = MMSMountpathInfo();
  const auto& row = r.rows[0];
  m_info.Int1 = static_cast<int>(mm::db::asInt(row[0]));
  m_info.Int2 = static_cast<int>(mm::db::asInt(row[1]));
  m_info.Int4 = static_cast<int>(mm::db::asInt(row[2]));
  m_info.Int6 = static_cast<int>(mm::db::asInt(row[3]));
  m_info.Int7 = static_cast<int>(mm::db::asInt(row[4]));
  m_info.Int9 = static_cast<int>(mm::db::asInt(row[5]));
  // Points into this object: the next successful getMountPathInfo overwrites what the caller sees,
  // and changes made through the pointer are what updateMountPath stores.
  info = &m_info;
  return setLastError(0);
}

int KVMMmountPath::updateMountPath() {
  const int64_t id = m_info.Int1;
  const std::string what = "mount path [" + std::to_string(id) + "]: ";
  // Both -1 and 0 mean leave the media type alone. The type belongs to the medium, reached through
  // the mount path's side, so a change shows for every mount path on that medium.
  if (m_info.Int6 != -1 && m_info.Int6 != 0) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                   "UPDATE MMMedia SET MediaTypeId = ?2 WHERE MediaId = (SELECT s.MediaId FROM"
                                   " MMMountPath p JOIN MMMediaSide s ON s.MediaSideId = p.MediaSideId"
                                   " WHERE p.MountPathId = ?1)",
                                   {id, int64_t{m_info.Int6}});
    // No data is let through, since the mount path may have no medium; whether the mount path
    // itself exists is settled by the next UPDATE.
    if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
      setLastError(r.code, what + r.error);
      return -1;
    }
  }
  // Each CASE keeps the column when its value is -1. With Int4 = -1, Int7 = 3 and Int9 = 5,
  // IsEnabled stays as it is, NumberOfWriters becomes 3 and MaxConcurrentWriters 5.
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE MMMountPath SET IsEnabled = CASE WHEN ?2 = -1 THEN IsEnabled ELSE ?2 END,"
      " NumberOfWriters = CASE WHEN ?3 = -1 THEN NumberOfWriters ELSE ?3 END,"
      " MaxConcurrentWriters = CASE WHEN ?4 = -1 THEN MaxConcurrentWriters ELSE ?4 END WHERE MountPathId = ?1",
      {id, int64_t{m_info.Int4}, int64_t{m_info.Int7}, int64_t{m_info.Int9}});
  if (r.code == mm::db::kOk && r.changes > 0) return setLastError(0);
  // A statement that ran but matched no row is reported as kErrNoRowChanged; any other code is
  // passed on with the database's own text.
  const bool noRow = r.code == mm::db::kOk || r.code == mm::db::kNoData;
  setLastError(noRow ? mm::db::kErrNoRowChanged : r.code, what + (noRow ? "no row changed" : r.error));
  return -1;
}

int KVMMmountPath::setMountPathMaxWriteMB(int mountPathId, int megabytes) {
  // Any non-zero result of updateRow is folded into -1, so callers cannot read a database code
  // from the return value.
  return updateRow<MMMountPath>("MountPathId = %d", mountPathId, "MaxDataToWriteMB = %d", megabytes) == 0 ? 0 : -1;
}

int KVMMmountPath::setMagReserveSpaceMB(int mountPathId, int megabytes) {
  return updateRow<MMMountPath>("MountPathId = %d", mountPathId, "MagneticSpaceRsrvInMB = %d", megabytes) == 0 ? 0
                                                                                                               : -1;
}

int KVMMmountPath::performStartStopPruningConfig(MMStartStopOnGoingPruningReq& request) {
  // The four numbers go out as decimal text, and their position alone tells them apart, so their
  // order must stay.
  return requestOutside(mm::effects::Family::RemoteService, "performStartStopPruningConfig", "MediaManager",
                        {std::to_string(request.requestLevel), std::to_string(request.operation),
                         std::to_string(request.mountPathId), std::to_string(request.origDomainId)});
}
