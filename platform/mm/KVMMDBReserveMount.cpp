// KVMMDBReserveMount: drive reservations released with bound statements
// over MMResource, MMResourceToJob and the job service's JMJobInfo.
#include "platform/mm/KVMMDBReserveMount.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/jobs/RunningJobs.h"
#include "platform/mmdb/EngineTran.h"

namespace {

// The reservation rows (MMResourceToJob) of drive ?1 whose job does not run:
// no JMJobInfo row of the job's id (JobId_h * 2^32 + JobId_l), or one in an
// ended state (?2, ?3).
constexpr char kDeleteJobsNotRunning[] =
    "DELETE FROM MMResourceToJob WHERE ReservationId IN (SELECT ReservationId FROM MMResource WHERE DriveId = ?1)"
    " AND NOT EXISTS (SELECT 1 FROM JMJobInfo j"
    "   WHERE j.jobId = MMResourceToJob.JobId_h * 4294967296 + (MMResourceToJob.JobId_l & 4294967295)"
    "   AND j.state NOT IN (?2, ?3))";
constexpr char kDeleteUnheld[] =
    "DELETE FROM MMResource WHERE DriveId = ?1"
    " AND NOT EXISTS (SELECT 1 FROM MMResourceToJob t WHERE t.ReservationId = MMResource.ReservationId)";
constexpr char kCountLeft[] = "SELECT COUNT(*) FROM MMResource WHERE DriveId = ?1";

}  // namespace

int KVMMDBReserveMount::releaseDriveResForJobsNotRunning(int driveId, DBtran* tran) {
  const std::vector<mm::db::SqlValue> jobArgs = {int64_t{driveId}, int64_t{mm::jobs::kJobStateKilled},
                                                 int64_t{mm::jobs::kJobStateCompleted}};
  std::string error;
  EngineTran engine(tran);
  if (const int code = engine.begin(error)) {
    setDBError(code, error);
    return -1;
  }
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, kDeleteJobsNotRunning, jobArgs);
  if (r.ok()) r = mm::db::execSql(mm::db::DbFile::Main, kDeleteUnheld, {int64_t{driveId}});
  if (r.ok()) r = mm::db::execSql(mm::db::DbFile::Main, kCountLeft, {int64_t{driveId}});
  const int result = r.code == mm::db::kOk ? mm::db::kOk : r.code;
  error = r.error;
  if (const int code = engine.end(result, error)) {
    setDBError(code, "reservations of drive [" + std::to_string(driveId) + "]: " + error);
    return -1;
  }
  if (mm::db::asInt(r.rows[0][0]) != 0) {
    setDBError(0, "running jobs still hold reservations of drive [" + std::to_string(driveId) + "]",
               kErrReservationsOfRunningJobs);
    return 0;
  }
  setDBError(0);
  return 0;
}
