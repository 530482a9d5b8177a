// MMLibraryDB: reads and one-column changes of MMLibrary through its table
// binding.
#include "platform/mmdb/MMLibraryDB.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Finds, changes, adds and removes library rows. Lookups by alias, drive, mount path or device
// first resolve a library id with execSql and then finish in getInfo, so the row is filled in one
// place and a library that is missing there still gives 100. The one-number setters share
// setColumn, which limits the table binding to one library id before it updates. Outcomes go
// through keep or setDBError, which record the code that the method returns.
int MMLibraryDB::getInfo(int libraryId, MMLibrary_t& row, DBtran* tran) {
  MMLibrary table(tran);
  int code = table.setWhere("LibraryId = %d", libraryId);
  // The read is skipped when the condition could not be set, so the code kept below belongs to the
  // first step that failed.
  if (code == mm::db::kOk) code = mm::mmdb::getOneRowInto(table, row);
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  return keep("MMLibraryDB::getInfo", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no library with this id", what);
}

int MMLibraryDB::getInfoByAliasName(const char* alias, MMLibrary_t& row, DBtran* tran) {
  // A null alias is turned into empty text here because building a std::string from a null pointer
  // is undefined; the null itself is answered on the next line without a query.
  const std::string what = "library named [" + std::string(alias ? alias : "") + "]";
  if (alias == nullptr) return setDBError(mm::db::kNoData, what + ": no library with this name");
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT LibraryId FROM MMLibrary WHERE AliasName = ?1 COLLATE NOCASE"
                                 " ORDER BY LibraryId LIMIT 1",
                                 {std::string(alias)});
  if (r.code != mm::db::kOk) return keep("MMLibraryDB::getInfoByAliasName", r.code, r.error, "no library with this name", what);
  // rows[0] exists because any code but kOk, no rows included, has returned above.
  return getInfo(static_cast<int>(mm::db::asInt(r.rows[0][0])), row, tran);
}

// A drive row holds no library id that is used here; the join goes from the drive to its master
// drive pool and takes the library from there. A drive whose pool row is missing therefore gives
// the same answer as an unknown drive.
int MMLibraryDB::getInfoByDriveId(int driveId, MMLibrary_t& row, DBtran* tran) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT p.LibraryId FROM MMDrive d JOIN MMMasterPool p ON p.MasterPoolId = d.MasterPoolId"
                                 " WHERE d.DriveId = ?1",
                                 {int64_t{driveId}});
  if (r.code != mm::db::kOk)
    return keep("MMLibraryDB::getInfoByDriveId", r.code, r.error, "the drive is in no library",
                "drive [" + std::to_string(driveId) + "]");
  return getInfo(static_cast<int>(mm::db::asInt(r.rows[0][0])), row, tran);
}

// Only the mount path's LibraryId is read here; whether that library has a row is decided by
// getInfo, whose message then names the library and not the mount path.
int MMLibraryDB::getInfoByMountPathId(int mountPathId, MMLibrary_t& row, DBtran* tran) {
  const std::string what = "library of mount path [" + std::to_string(mountPathId) + "]";
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT LibraryId FROM MMMountPath WHERE MountPathId = ?1",
                                 {mountPathId});
  if (r.code != mm::db::kOk)
    return keep("MMLibraryDB::getInfoByMountPathId", r.code, r.error, "no such mount path", what);
  if (r.rows.empty())
    return keep("MMLibraryDB::getInfoByMountPathId", mm::db::kNoData, "", "no such mount path", what);
  return getInfo(static_cast<int>(mm::db::asInt(r.rows[0][0])), row, tran);
}

// One device can carry mount paths of several libraries, and MIN makes the choice repeatable.
// Mount paths with library ids 0, 12 and 7 give 7, because the filter drops the 0 before the
// minimum is taken.
int MMLibraryDB::getInfoByDeviceId(int deviceId, MMLibrary_t& row, DBtran* tran) {
  const std::string what = "library of device [" + std::to_string(deviceId) + "]";
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT MIN(mp.LibraryId) FROM MMMountPathToStorageDevice d"
                                 " JOIN MMMountPath mp ON mp.MountPathId = d.MountPathId"
                                 " WHERE d.DeviceId = ?1 AND mp.LibraryId > 0",
                                 {deviceId});
  if (r.code != mm::db::kOk)
    return keep("MMLibraryDB::getInfoByDeviceId", r.code, r.error, "no library on this device", what);
  // MIN without GROUP BY yields one row even when nothing matches, and its value is then NULL.
  // Without the null test, a device with no library would go on to getInfo with an id that was
  // never found.
  if (r.rows.empty() || mm::db::isNull(r.rows[0][0]))
    return keep("MMLibraryDB::getInfoByDeviceId", mm::db::kNoData, "", "no library on this device", what);
  return getInfo(static_cast<int>(mm::db::asInt(r.rows[0][0])), row, tran);
}

// The percentage is passed on unchecked by this method; a caller that needs a range such as 0 to
// 100 must enforce it. The same holds for the numbers given to the next three setters.
int MMLibraryDB::setThresholdPercentage(int libraryId, int percentage, DBtran* tran) {
  return setColumn("MMLibraryDB::setThresholdPercentage", "ThresholdPercentage = %d", libraryId, percentage, tran);
}

int MMLibraryDB::setThresholdVariation(int libraryId, int variation, DBtran* tran) {
  return setColumn("MMLibraryDB::setThresholdVariation", "ThresholdVariation = %d", libraryId, variation, tran);
}

// The column is WarningWaterMark, and the number is stored as given, with no unit conversion.
int MMLibraryDB::setWarningLowWaterMarkMB(int libraryId, int megabytes, DBtran* tran) {
  return setColumn("MMLibraryDB::setWarningLowWaterMarkMB", "WarningWaterMark = %d", libraryId, megabytes, tran);
}

int MMLibraryDB::setOutOfSpaceAlertInDays(int libraryId, int days, DBtran* tran) {
  return setColumn("MMLibraryDB::setOutOfSpaceAlertInDays", "OutOfSpaceAlertInDays = %d", libraryId, days, tran);
}

// setList is a format with exactly one %d, which rowUpdate fills with value: "ThresholdVariation =
// %d" with 5 sets that column to 5. It must come from a literal in this class, since it becomes
// part of the statement.
int MMLibraryDB::setColumn(const char* tag, const char* setList, int libraryId, int value, DBtran* tran) {
  MMLibrary table(tran);
  int code = table.setWhere("LibraryId = %d", libraryId);
  // The update runs only after the condition was accepted, so a failed setWhere cannot lead to a
  // change that is not limited to this library.
  if (code == mm::db::kOk) code = table.rowUpdate(setList, value);
  return keep(tag, code, code == mm::db::kOk ? "" : table.getErrorStr(code), "",
              "library [" + std::to_string(libraryId) + "]");
}

int MMLibraryDB::uninstallLibrary(int libraryId, DBtran*) {
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM MMLibrary WHERE LibraryId = ?1", {int64_t{libraryId}});
  if (!r.ok()) return keep("MMLibraryDB::uninstallLibrary", r.code, r.error, "", what);
  // A DELETE that matches nothing is no SQL error, so the row count is what tells a missing
  // library from a removed one.
  if (r.changes == 0) return setDBError(mm::db::kErrNoRowChanged, what + ": no row changed");
  return setDBError(mm::db::kOk);
}

// Online as the library lists say it (MMLibraryListView.IsOnline).
int MMLibraryDB::isLibraryOnline(int libraryId, bool& online, DBtran*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT IsOnline FROM MMLibraryListView WHERE LibraryId = ?1",
                                 {int64_t{libraryId}});
  // online is written only on success, so a caller's earlier value survives a failure and must not
  // be read as the answer.
  if (r.code == mm::db::kOk) online = mm::db::asInt(r.rows[0][0]) != 0;
  return keep("MMLibraryDB::isLibraryOnline", r.code, r.error, "no library with this id",
              "library [" + std::to_string(libraryId) + "]");
}

// Same view and same rule for online as isLibraryOnline, reached through the pool's LibraryId. A
// pool without a row and a pool whose library is not in the view both end as no data.
int MMLibraryDB::isLibraryOnlineByMasterPoolId(int masterPoolId, bool& online, DBtran*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT v.IsOnline FROM MMMasterPool p JOIN MMLibraryListView v"
                                 " ON v.LibraryId = p.LibraryId WHERE p.MasterPoolId = ?1",
                                 {int64_t{masterPoolId}});
  if (r.code == mm::db::kOk) online = mm::db::asInt(r.rows[0][0]) != 0;
  return keep("MMLibraryDB::isLibraryOnlineByMasterPoolId", r.code, r.error, "no library for this master drive pool",
              "master drive pool [" + std::to_string(masterPoolId) + "]");
}

// Changes the LibraryEnabled column alone; nothing here touches the soft state or other columns of
// the row.
int MMLibraryDB::setEnabled(int libraryId, DBtran* tran) {
  return setColumn("MMLibraryDB::setEnabled", "LibraryEnabled = %d", libraryId, 1, tran);
}

int MMLibraryDB::setDisabled(int libraryId, DBtran* tran) {
  return setColumn("MMLibraryDB::setDisabled", "LibraryEnabled = %d", libraryId, 0, tran);
}

int MMLibraryDB::setAliasName(int libraryId, const char* aliasName, DBtran* tran) {
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  // A null alias is stored as an empty name and is not refused.
  const std::string name = aliasName != nullptr ? aliasName : "";
  // The comparison is >= because the array in MMLibrary_t also needs room for the terminating NUL:
  // a name as long as the whole array would not fit when the row is read back. The length counts
  // bytes, so a name with multi-byte characters reaches the limit with fewer characters.
  if (name.size() >= sizeof(MMLibrary_t{}.AliasName))
    return setDBError(mm::db::kErrRefused, what + ": the alias name is longer than 512 bytes");
  MMLibrary table(tran);
  int code = table.setWhere("LibraryId = %d", libraryId);
  if (code == mm::db::kOk) code = table.rowUpdate("AliasName = N'%s'", name.c_str());
  return keep("MMLibraryDB::setAliasName", code, code == mm::db::kOk ? "" : table.getErrorStr(code), "", what);
}

int MMLibraryDB::installLibrary(MMLibrary_t& row, const char* /*text*/, int& newId, DBtran* /*tran*/) {
  // Only the listed columns are given values; the others get the table's defaults, whatever the
  // caller set in row. The install time is the database's clock in whole seconds since 1970 (UTC).
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO MMLibrary (LibraryName, AliasName, LibraryTypeId, LibraryVendor, LibraryModel, FirmwareRevision,"
      " LibraryInstallTime) VALUES (?1, ?2, ?3, ?4, ?5, ?6, CAST(strftime('%s', 'now') AS INTEGER))",
      {std::string(row.LibraryName), std::string(row.AliasName), int64_t{row.LibraryTypeId},
       std::string(row.LibraryVendor), std::string(row.LibraryModel), std::string(row.FirmwareRevision)});
  if (r.code != mm::db::kOk)
    return keep("MMLibraryDB::installLibrary", r.code, r.error, "", "library [" + std::string(row.AliasName) + "]");
  // The new id is stored only after the insert succeeded, so on failure both row.LibraryId and
  // newId keep what the caller had in them.
  row.LibraryId = static_cast<int>(r.lastInsertId);
  newId = row.LibraryId;
  return setDBError(mm::db::kOk);
}
