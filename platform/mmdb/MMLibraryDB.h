// MMLibraryDB: the rows of MMLibrary that the library handlers read and the
// library settings they change one column at a time.
//
// Results (MMBaseDB): 0 success; 100 when the library has no row (getInfo);
// a setter that changes no row answers kErrNoRowChanged, an error, never
// success; any other code is a database failure, logged and kept with its
// text.  Each call runs on TRAN when given, else on the thread's open
// transaction when there is one, else commits by itself.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMLibrary.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMLibraryDB : public MMBaseDB {
 public:
  explicit MMLibraryDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The row of LIBRARYID into ROW; ROW is left alone on failure.
  int getInfo(int libraryId, MMLibrary_t& row, DBtran* tran = nullptr);
  // The library whose alias name is ALIAS, compared without regard to case
  // (bound, never spliced; of two that differ only in case, the lowest id);
  // 100 when none has it or ALIAS is null.
  int getInfoByAliasName(const char* alias, MMLibrary_t& row, DBtran* tran = nullptr);
  // The library of drive DRIVEID (its master drive pool's library); 100
  // when the drive, its master drive pool or the library has no row.
  int getInfoByDriveId(int driveId, MMLibrary_t& row, DBtran* tran = nullptr);
  // Whether the library LIBRARYID (or the library of the master drive pool
  // MASTERPOOLID) is online: enabled, soft state above 0, not broken.  0
  // with ONLINE set; 100 when there is no such library; ONLINE is left
  // alone on any failure.
  int isLibraryOnline(int libraryId, bool& online, DBtran* tran = nullptr);
  int isLibraryOnlineByMasterPoolId(int masterPoolId, bool& online, DBtran* tran = nullptr);
  // The library of the mount path MOUNTPATHID (MMMountPath.LibraryId).
  int getInfoByMountPathId(int mountPathId, MMLibrary_t& row, DBtran* tran = nullptr);
  // The library of the mount paths on the storage device DEVICEID (the
  // lowest library id when they lie in several); 100 when no mount path of
  // a library is on it.
  int getInfoByDeviceId(int deviceId, MMLibrary_t& row, DBtran* tran = nullptr);
  // The library's space threshold (ThresholdPercentage) and its variation
  // (ThresholdVariation), in percent.
  int setThresholdPercentage(int libraryId, int percentage, DBtran* tran = nullptr);
  int setThresholdVariation(int libraryId, int variation, DBtran* tran = nullptr);
  // The warning watermark (MB) and the out-of-space alert period (days).
  int setWarningLowWaterMarkMB(int libraryId, int megabytes, DBtran* tran = nullptr);
  int setOutOfSpaceAlertInDays(int libraryId, int days, DBtran* tran = nullptr);
  // The library's enabled flag (LibraryEnabled 1 or 0) and its alias name
  // (bound, never spliced; longer than the column's 512 bytes: refused with
  // kErrRefused, nothing written).
  int setEnabled(int libraryId, DBtran* tran = nullptr);
  int setDisabled(int libraryId, DBtran* tran = nullptr);
  int setAliasName(int libraryId, const char* aliasName, DBtran* tran = nullptr);
  // Adds the library ROW describes (its LibraryName, AliasName,
  // LibraryTypeId, LibraryVendor, LibraryModel and FirmwareRevision; the
  // install time is now): 0 with its new id in ROW's LibraryId and in
  // NEWID.  The text is accepted as callers pass it ("").
  int installLibrary(MMLibrary_t& row, const char* text, int& newId, DBtran* tran = nullptr);
  // Removes the library's row (its media agent links stay, for the refresh
  // notice that follows); a library without a row is kErrNoRowChanged.
  int uninstallLibrary(int libraryId, DBtran* tran = nullptr);

 private:
  int setColumn(const char* tag, const char* setList, int libraryId, int value, DBtran* tran);
};
