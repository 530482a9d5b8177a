// KVMMDBDrivePool: the media manager database interface of drive pools:
// the name and the description of a drive pool (MMDrivePool).
//
// Results: 0 on success; -1 on failure, with the database code and its text
// kept (MMS2BaseError: getDBError, getLastError); a pool that has no row is
// media manager error 193 "No drive pool." (getErrorCode).  Each call runs on
// TRAN when given, else on the thread's open transaction when there is one,
// else commits by itself.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBDrivePool : public KVMMDBbase {
 public:
  KVMMDBDrivePool() = default;

  // The pool's name (DrivePoolName); a name longer than the column's 256
  // bytes is refused, never cut.
  int setDrivepoolName(int drivePoolId, const char* name, DBtran* tran);
  // The pool's description (Descript, of any length).
  int setDescription(int drivePoolId, const char* description, DBtran* tran);

 private:
  // Keeps the result CODE of a write of pool ID: 0 or -1.
  int written(int code, const char* errorText, int id);
};
