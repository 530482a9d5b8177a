// MMDriveDB: the drive rows (table MMDrive) read into MMDrive_t, and the
// drive's enabled state.
//
// Results (MMBaseDB.h): 0; 100 when no drive has the id (a setter: when it
// changed no row); another code on a database error, logged and kept with
// its text.  ROW is untouched on failure.  Each call runs on TRAN when
// given, else on the thread's open transaction when there is one, else by
// itself.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMDrive.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMDriveDB : public MMBaseDB {
 public:
  explicit MMDriveDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The drive DRIVEID into ROW.
  int getInfo(int driveId, MMDrive_t& row, DBtran* tran = nullptr);
  // Enables / disables the drive (DriveEnabled 1 / 0).
  int setEnabled(int driveId, DBtran* tran = nullptr);
  int setDisabled(int driveId, DBtran* tran = nullptr);

 private:
  int setEnabledTo(const char* tag, int driveId, int enabled, DBtran* tran);
};
