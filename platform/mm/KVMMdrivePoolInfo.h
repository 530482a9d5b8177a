// KVMMdrivePoolInfo: the object of one drive pool (a row of MMDrivePool),
// for the changes handlers make to it.
//
// Results: 0 on success; else the database's error code (a pool without a
// row is "no row changed"), kept with its text for GetLastError.  Each
// change is one statement: on the thread's open transaction when there is
// one, else committed by itself.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMdrivePoolInfo : public KVMMbase {
 public:
  // The pool DRIVEPOOLID.  The second argument is accepted as callers pass
  // it (1) and selects nothing.
  KVMMdrivePoolInfo(int drivePoolId, int);

  // The largest number of the pool's drives that may be switched to another
  // pool (MaxDrivesToSwitch).
  int setMaxDrivesToSwitch(int maxDrives);
  // Renames the pool.  A name longer than the column's 256 bytes is refused
  // (kErrRefused), never cut.  The second argument is accepted as callers
  // pass it and selects nothing.
  int setDrivepoolName(const char* name, int);
  // Enables (DrivePoolEnabled 1) or disables (0) the pool.
  int markDrivePoolState(bool enabled);
  // The pool's enabled state as 0 or 1 (0 for a pool that cannot be read,
  // the failure kept for GetLastError).
  int getdrivePoolEnabled();

 private:
  int m_drivePoolId;
};
