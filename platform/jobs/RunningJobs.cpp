// Running jobs of a storage policy from the job service's tables.
#include "platform/jobs/RunningJobs.h"

#include "platform/db/SqlExec.h"

namespace mm::jobs {

// Asks for the unfinished jobs of a storage policy with one bound query, and hands it to
// readJobIds, the shared reader that runs a query and collects its first column. The two ended
// states are bound as values like the rest.
int runningJobsOfArchGroup(int jobType, int archGroupId, std::vector<long long>& jobs, std::string& error) {
  return readJobIds("SELECT j.jobId FROM JMJobInfo j "
                    "JOIN JMAdminJobInfoTable a ON a.jobId = j.jobId AND a.domionId = j.domionId "
                    "WHERE j.opType = ?1 AND a.archGrpID = ?2 AND j.state NOT IN (?3, ?4) "
                    "ORDER BY j.jobId",
                    {int64_t{jobType}, int64_t{archGroupId}, int64_t{kJobStateKilled}, int64_t{kJobStateCompleted}},
                    jobs, error);
}

int readJobIds(const std::string& sql, const std::vector<mm::db::SqlValue>& params, std::vector<long long>& jobs,
               std::string& error) {
  // Emptied before the query runs, so a failure leaves no ids from an earlier call.
  jobs.clear();
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  if (!r.ok()) {
    error = r.error;
    return r.code;
  }
  for (const auto& row : r.rows) jobs.push_back(mm::db::asInt(row[0]));
  return 0;
}

}  // namespace mm::jobs
