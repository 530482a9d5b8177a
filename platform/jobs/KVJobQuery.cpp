// KVJobQuery: the job questions over the job service's tables.
#include "platform/jobs/KVJobQuery.h"

#include <climits>
#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/jobs/MediaAgentJobs.h"
#include "platform/jobs/RunningJobs.h"
#include "platform/log/EvDebug.h"

namespace {

// Sets RUNNING from JOBS when CODE is 0; else logs WHAT with ERROR.
bool answer(int code, const std::vector<long long>& jobs, const std::string& error, const std::string& what,
            bool& running) {
  // Returning before the assignment keeps the caller's value, so RUNNING means something only when
  // the result is true.
  if (code != 0) {
    EvDebug().Error("KVJobQuery", "%s: %s", what.c_str(), error.c_str());
    return false;
  }
  running = !jobs.empty();
  return true;
}

}  // namespace

bool KVJobQuery::init(void*) {
  // Reading one row tests access to the table. The result decides whether the questions below are
  // answered, so a failed init also closes a query that was open.
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM JMJobInfo LIMIT 1");
  m_open = r.ok();
  if (!m_open) EvDebug().Error("KVJobQuery::init", "the job tables cannot be read: %s", r.error.c_str());
  return m_open;
}

bool KVJobQuery::closeConnection() {
  // No connection is held here; clearing the flag makes later questions fail until init succeeds
  // again.
  m_open = false;
  return true;
}

bool KVJobQuery::areJobsRunningOnMediaAgent(const char* mediaAgentName, bool& running, bool) {
  // A null name becomes empty text first, because a std::string must not be built from a null
  // pointer.
  const std::string name = mediaAgentName == nullptr ? "" : mediaAgentName;
  // Any nonzero code would do for -1: it only sends answer down its error path, where the empty
  // job list is not looked at.
  if (!m_open) return answer(-1, {}, "the query is not open", "jobs on media agent [" + name + "]", running);
  mm::jobs::MediaAgentJobQuestion q;
  q.by = mm::jobs::MediaAgentJobQuestion::By::Name;
  q.name = name;
  std::vector<long long> jobs;
  std::string error;
  const int code = mm::jobs::runningJobsOfMediaAgents(q, jobs, error);
  return answer(code, jobs, error, "jobs on media agent [" + name + "]", running);
}

bool KVJobQuery::areJobsUsingIndexCache(int indexCacheId, bool& running, bool) {
  // Built up front because the closed, failed and successful paths all pass it on.
  const std::string what = "jobs using index cache [" + std::to_string(indexCacheId) + "]";
  if (!m_open) return answer(-1, {}, "the query is not open", what, running);
  mm::jobs::MediaAgentJobQuestion q;
  q.by = mm::jobs::MediaAgentJobQuestion::By::IndexCache;
  q.id = indexCacheId;
  std::vector<long long> jobs;
  std::string error;
  const int code = mm::jobs::runningJobsOfMediaAgents(q, jobs, error);
  return answer(code, jobs, error, what, running);
}

bool KVJobQuery::areHaulMarkJobsRunningForArchGroup(long long policyId, bool& running, bool) {
  const std::string what = "media movement jobs of policy [" + std::to_string(policyId) + "]";
  if (!m_open) return answer(-1, {}, "the query is not open", what, running);
  // The job lookup takes an int, so the range is checked before the cast. With a 32-bit int,
  // 4294967297 would otherwise narrow to 1 and the answer would be about policy 1.
  if (policyId < INT_MIN || policyId > INT_MAX) return answer(-1, {}, "not a policy id", what, running);
  std::vector<long long> jobs;
  std::string error;
  const int code = mm::jobs::runningJobsOfArchGroup(mm::jobs::kJobTypeMediaMovement, static_cast<int>(policyId),
                                                    jobs, error);
  return answer(code, jobs, error, what, running);
}
