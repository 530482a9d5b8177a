// KVManageDBForJM: running-job questions over JMJobInfo and
// JMAdminJobInfoTable.
#include "platform/jobs/KVManageDBForJM.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/jobs/MediaAgentJobs.h"
#include "platform/jobs/RunningJobs.h"
#include "platform/log/EvDebug.h"

// The ids go straight into the caller's vector, and an idle media agent gives true with an empty
// list. Callers must therefore test the result before taking an empty list as no jobs.
bool KVManageDBForJM::getRunningJobsForMa(int mediaAgentClientId, std::vector<long long>& jobIds, DBtran*) {
  mm::jobs::MediaAgentJobQuestion q;
  q.by = mm::jobs::MediaAgentJobQuestion::By::ClientId;
  q.id = mediaAgentClientId;
  std::string error;
  if (mm::jobs::runningJobsOfMediaAgents(q, jobIds, error) == 0) return true;
  EvDebug().Error("KVManageDBForJM::getRunningJobsForMa", "jobs of media agent [%d] not read: %s",
                  mediaAgentClientId, error.c_str());
  return false;
}

bool KVManageDBForJM::areAdminTypeJobsRunningForMediaAgent(int opType, const char* mediaAgentName, int, bool) {
  mm::jobs::MediaAgentJobQuestion q;
  q.by = mm::jobs::MediaAgentJobQuestion::By::Name;
  // A null name is asked as an empty one, since a std::string cannot be assigned a null pointer.
  q.name = mediaAgentName == nullptr ? "" : mediaAgentName;
  q.opType = opType;
  // Together with opType this narrows the question to jobs of one type that have an administrative
  // row.
  q.adminOnly = true;
  std::vector<long long> jobs;
  std::string error;
  if (mm::jobs::runningJobsOfMediaAgents(q, jobs, error) == 0) return !jobs.empty();
  EvDebug().Error("KVManageDBForJM::areAdminTypeJobsRunningForMediaAgent",
                  "jobs of type [%d] on media agent [%s] not read, taken as running: %s", opType, q.name.c_str(),
                  error.c_str());
  // Unlike getRunningJobsForMa, this has no separate way to report a failed read, so the failure
  // takes the answer that holds the caller back.
  return true;
}

int KVManageDBForJM::areJobsRunningForAppId(long long appId) {
  // The join needs both columns because job ids repeat between Domions. One matching row is enough
  // to answer, hence the LIMIT.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT 1 FROM JMJobInfo j"
                                 " JOIN JMAdminJobInfoTable a ON a.jobId = j.jobId AND a.domionId = j.domionId"
                                 " WHERE a.appID = ?1 AND j.state NOT IN (?2, ?3) LIMIT 1",
                                 {int64_t{appId}, int64_t{mm::jobs::kJobStateKilled},
                                  int64_t{mm::jobs::kJobStateCompleted}});
  // Three outcomes are told apart: a row means running, no data means none, and any other code is
  // a failed read that also counts as running.
  if (r.code == mm::db::kOk) return 1;
  if (r.code == mm::db::kNoData) return 0;
  EvDebug().Error("KVManageDBForJM::areJobsRunningForAppId", "jobs of application [%lld] not read, taken as running: %s",
                  appId, r.error.c_str());
  return 1;
}

int KVManageDBForJM::GetJobTypeForJobID(long long jobId, int& type, long long domainId, DBtran*, void*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT opType FROM JMJobInfo WHERE jobId = ?1 AND domionId = ?2",
                                 {int64_t{jobId}, int64_t{domainId}});
  // TYPE is written only when the job was found. After any other code it holds whatever the caller
  // put there, so the code must be checked first.
  if (r.code == mm::db::kOk) type = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  return r.code;
}
