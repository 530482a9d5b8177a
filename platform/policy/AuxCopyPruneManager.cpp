// AuxCopyPruneManager: unaging as bound statements over archFile,
// archFileCopy and the media view MMMediaArchFiles, the pins of one call
// written in one transaction.
#include "platform/policy/AuxCopyPruneManager.h"

#include <limits>
#include <map>
#include <utility>

#include "platform/db/DBtran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "platform/sys/WallClock.h"

namespace {

using mm::db::SqlValue;

// Pins archive files so that their jobs are kept until a given time. Both calls take the same
// path: check the time, read which jobs are concerned while queueing one UPDATE per job or medium,
// hand the queue to writePins, then turn the jobs into the answer with report. No UPDATE runs
// before the whole input has been checked and read, so a bad id or a failed read leaves the
// database as it was.
constexpr int64_t kDomion = mm::security::kLocalDomionId;

struct Job {
  int64_t jobId;
  int64_t copyId;
  int status;
};

// Both limits are included: 2147483647 fits and 2147483648 does not; negative ids down to
// -2147483648 pass.
bool fits32(int64_t id) {
  return id >= std::numeric_limits<int32_t>::min() && id <= std::numeric_limits<int32_t>::max();
}

bool retainTimeValid(long long retainUntil, EvDebug& log) {
  // -1 is tested first because the comparison would refuse it. Another time must be strictly later
  // than now: at 1000, 1000 is refused and 1001 accepted.
  if (retainUntil == -1 || retainUntil > mm::sys::nowSeconds()) return true;
  log.error("Retain until time [%lld] has already passed: nothing is unaged", retainUntil);
  return false;
}

// The count of the first row of SQL with PARAMS into COUNT; false (logged)
// when the statement fails.
bool count(EvDebug& log, const std::string& sql, const std::vector<SqlValue>& params, int64_t& count) {
  const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  if (!r.ok()) {
    log.error("Failed to read the archive files: %s", r.error.c_str());
    return false;
  }
  count = r.rows.empty() ? 0 : mm::db::asInt(r.rows[0][0]);
  return true;
}

// Runs every statement of PINS (SQL and its parameters) in one transaction
// (none when there is nothing to pin).
int writePins(EvDebug& log, const std::vector<std::pair<std::string, std::vector<SqlValue>>>& pins) {
  if (pins.empty()) return 0;
  DBtran tran;
  if (const int code = tran.startTran()) {
    log.error("Failed to start the unaging transaction: %s", tran.getErrorStr(code));
    return AuxCopyPruneManager::kDatabaseWrite;
  }
  for (const auto& [sql, params] : pins) {
    const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
    if (!r.ok()) {
      log.error("Failed to pin the archive files: %s", r.error.c_str());
      // Undoes the pins already run in this loop: if the third of five fails, the first two go
      // too.
      tran.rollbackTran();
      return AuxCopyPruneManager::kDatabaseWrite;
    }
  }
  if (const int code = tran.commitTran(false)) {
    log.error("Failed to commit the unaging: %s", tran.getErrorStr(code));
    return AuxCopyPruneManager::kDatabaseWrite;
  }
  return 0;
}

// JOBS as a serialized MediaManager::UnageJobsResp, or "" when none.
int report(EvDebug& log, const std::vector<Job>& jobs, std::string& result) {
  // Leaves result untouched, which is empty because both callers clear it first.
  if (jobs.empty()) return 0;
  MediaManager::UnageJobsResp answer;
  answer.setInt(1, 0);
  MediaManager::UnageJobInfo item;
  for (const Job& job : jobs) {
    item.setInt(1, job.jobId);
    item.setInt(3, job.copyId);
    item.setInt(4, job.status);
    answer.list(6)->append(item);
  }
  if (answer.serialize(result) != 0) {
    log.error("Failed to serialize the unaging result");
    result.clear();
    return AuxCopyPruneManager::kDatabaseWrite;
  }
  return 0;
}

}  // namespace

int AuxCopyPruneManager::unageJobsOnCopy(const MessageList* jobs, long long retainUntil, std::string& result) {
  EvDebug log("AuxCopyPruneManager::unageJobsOnCopy");
  result.clear();
  if (!retainTimeValid(retainUntil, log)) return kRetainTimePassed;
  // found takes every listed job with its status, pins only those with data on the copy, so the
  // two can differ in length.
  std::vector<Job> found;
  std::vector<std::pair<std::string, std::vector<SqlValue>>> pins;
  if (jobs != nullptr) {
    for (const VLMessageBase& item : *jobs) {
      Job job{item.getInt(1), item.getInt(3), 0};
      // A job id is 64-bit and taken whole; a copy id is a 32-bit id.
      if (!fits32(job.copyId)) {
        log.error("Copy [%lld] of job [%lld] does not fit 32 bits", static_cast<long long>(job.copyId),
                  static_cast<long long>(job.jobId));
        return kBadArgument;
      }
      int64_t onCopy = 0;
      if (!count(log,
                 "SELECT COUNT(*) FROM archFile af JOIN archFileCopy c ON c.archFileId = af.id "
                 "AND c.domionId = af.domionId WHERE af.domionId = ?1 AND af.jobId = ?2 AND c.archCopyId = ?3",
                 {kDomion, job.jobId, job.copyId}, onCopy))
        return kDatabaseRead;
      // A job without data here is reported, not treated as a failure. The second count picks the
      // status: a job with three files, all on copy 2, asked for on copy 5 counts 0 and then 3,
      // hence kNoDataOnCopy; 0 and 0 give kJobNotFound.
      if (onCopy == 0) {
        int64_t anywhere = 0;
        if (!count(log, "SELECT COUNT(*) FROM archFile WHERE domionId = ?1 AND jobId = ?2", {kDomion, job.jobId},
                   anywhere))
          return kDatabaseRead;
        job.status = anywhere == 0 ? kJobNotFound : kNoDataOnCopy;
      } else {
        // The pin is a column of archFile, so it is set on the file itself; the subquery limits it
        // to those of the job's files that are on this copy. ?2 is bound once and used twice.
        pins.push_back({"UPDATE archFile SET pinJobEndTime = ?1 WHERE domionId = ?2 AND jobId = ?3 AND id IN "
                        "(SELECT archFileId FROM archFileCopy WHERE domionId = ?2 AND archCopyId = ?4)",
                        {static_cast<int64_t>(retainUntil), kDomion, job.jobId, job.copyId}});
      }
      found.push_back(job);
    }
  }
  if (const int code = writePins(log, pins)) return code;
  return report(log, found, result);
}

int AuxCopyPruneManager::unageJobsOnMedia(const std::vector<int64_t>& mediaIds, long long retainUntil,
                                          std::string& result) {
  EvDebug log("AuxCopyPruneManager::unageJobsOnMedia");
  result.clear();
  if (!retainTimeValid(retainUntil, log)) return kRetainTimePassed;
  std::map<int64_t, int64_t> copyOfJob;  // each job once, with its lowest copy on the media
  std::vector<std::pair<std::string, std::vector<SqlValue>>> pins;
  for (int64_t mediaId : mediaIds) {
    if (!fits32(mediaId)) {
      log.error("Medium [%lld] does not fit 32 bits", static_cast<long long>(mediaId));
      return kBadArgument;
    }
    const mm::db::SqlResult r = mm::db::execSql(
        mm::db::DbFile::Main,
        "SELECT JobId, MIN(ArchCopyId) FROM MMMediaArchFiles WHERE DomionId = ?1 AND MediaId = ?2 GROUP BY JobId",
        {kDomion, mediaId});
    if (!r.ok()) {
      log.error("Failed to read the jobs of medium [%lld]: %s", static_cast<long long>(mediaId), r.error.c_str());
      return kDatabaseRead;
    }
    for (const mm::db::SqlRow& row : r.rows) {
      // emplace leaves an existing entry alone, so a job already seen on an earlier medium needs
      // the second step. Job 70 with lowest copy 4 on the first medium and 3 on the next ends as
      // 3.
      const auto [it, added] = copyOfJob.emplace(mm::db::asInt(row[0]), mm::db::asInt(row[1]));
      if (!added && mm::db::asInt(row[1]) < it->second) it->second = mm::db::asInt(row[1]);
    }
    // Selects by file, not by job: a job's files that are on none of the listed media stay
    // unpinned. A medium without files just updates no row.
    pins.push_back({"UPDATE archFile SET pinJobEndTime = ?1 WHERE domionId = ?2 AND id IN "
                    "(SELECT ArchFileId FROM MMMediaArchFiles WHERE DomionId = ?2 AND MediaId = ?3)",
                    {static_cast<int64_t>(retainUntil), kDomion, mediaId}});
  }
  if (const int code = writePins(log, pins)) return code;
  std::vector<Job> found;
  // The map yields ascending job ids. Status is 0 throughout, since each job came from a row of
  // the media view.
  for (const auto& [jobId, copyId] : copyOfJob) found.push_back({jobId, copyId, 0});
  return report(log, found, result);
}
