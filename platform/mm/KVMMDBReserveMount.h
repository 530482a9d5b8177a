// KVMMDBReserveMount: the media manager database interface of drive
// reservations (MMResource with the jobs that hold them, MMResourceToJob).
// Members are added by the handlers that call them.
//
// A job runs while its JMJobInfo row is in a state other than 2 (killed)
// and 5 (completed); a reservation row is held by the jobs of its
// MMResourceToJob rows.
//
// Results: 0 on success; -1 on failure, with the database code and its text
// kept (MMS2BaseError: getDBError, getLastError); getErrorCode tells what a
// call that returned 0 left undone (see each call).
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBReserveMount : public KVMMDBbase {
 public:
  // The error code (EV_E_MM 837) that releaseDriveResForJobsNotRunning
  // leaves when running jobs still hold reservations of the drive.
  static constexpr int kErrReservationsOfRunningJobs = 837;

  KVMMDBReserveMount() = default;

  // Releases the reservations of drive DRIVEID that no running job holds:
  // deletes the drive's MMResourceToJob rows whose job does not run, then
  // the drive's MMResource rows that no job holds any more; all or nothing
  // (on TRAN when given, else in a savepoint of the thread's open
  // transaction, else in a transaction of its own).  0 with getErrorCode 0
  // when the drive holds no reservation afterwards, or with
  // kErrReservationsOfRunningJobs when running jobs still hold some; -1
  // when the rows cannot be read or deleted (nothing deleted).
  int releaseDriveResForJobsNotRunning(int driveId, DBtran* tran);
};
