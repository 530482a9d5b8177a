// Running jobs of media agents (see the header).
#include "platform/jobs/MediaAgentJobs.h"

#include "platform/jobs/RunningJobs.h"

namespace mm::jobs {

namespace {

// The names the question's media agents answer to, as a table "names(n)".
// ?1 is the id, ?2 the name.
const char* namesOf(MediaAgentJobQuestion::By by) {
  switch (by) {
    case MediaAgentJobQuestion::By::ClientId:
      return "names(n) AS (SELECT Name FROM MediaAgentNames WHERE ClientId = ?1)";
    case MediaAgentJobQuestion::By::Name:
      return "names(n) AS (SELECT ?2 UNION SELECT m.Name FROM MediaAgentNames m WHERE m.ClientId IN"
             " (SELECT ClientId FROM MediaAgentNames WHERE Name = ?2 COLLATE NOCASE))";
    case MediaAgentJobQuestion::By::IndexCache:
      return "names(n) AS (SELECT m.Name FROM MediaAgentNames m WHERE m.ClientId IN"
             " (SELECT ClientId FROM IdxAccessPath WHERE IdxCacheId = ?1"
             "  UNION SELECT CatalogServerClientId FROM IdxCache"
             "        WHERE IdxCacheId = ?1 AND CatalogServerClientId <> 0))";
  }
  return "";
}

}  // namespace

int runningJobsOfMediaAgents(const MediaAgentJobQuestion& q, std::vector<long long>& jobs, std::string& error) {
  const std::string sql =
      std::string("WITH ") + namesOf(q.by) +
      " SELECT DISTINCT r.jobId FROM RunningJobMediaAgents r JOIN names ON r.MediaAgentName = names.n COLLATE NOCASE"
      " WHERE (?3 = 0 OR r.opType = ?3)"
      "   AND (?4 = 0 OR EXISTS (SELECT 1 FROM JMAdminJobInfoTable a"
      "                          WHERE a.jobId = r.jobId AND a.domionId = r.domionId))"
      " ORDER BY r.jobId";
  return readJobIds(sql, {int64_t{q.id}, q.name, int64_t{q.opType}, int64_t{q.adminOnly ? 1 : 0}}, jobs, error);
}

int clientsOfRunningJob(long long job, long long except, std::vector<long long>& clients, std::string& error) {
  // The ids are read as job ids are: the same reader serves both.
  return readJobIds(
      "SELECT DISTINCT m.ClientId FROM RunningJobMediaAgents r"
      " JOIN MediaAgentNames m ON m.Name = r.MediaAgentName COLLATE NOCASE"
      " WHERE r.jobId = ?1 AND m.ClientId <> ?2 ORDER BY m.ClientId",
      {int64_t{job}, int64_t{except}}, clients, error);
}

}  // namespace mm::jobs
