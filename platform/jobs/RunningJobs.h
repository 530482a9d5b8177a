// The jobs that the job service still runs, read from its tables: a job is
// a row of JMJobInfo, its storage policy (archGrpID) is in its row of
// JMAdminJobInfoTable, and it has ended when its state is 5 or 2.
//
// Thread-safety: reads on the calling thread's connection (inside its open
// transaction, when it has one).
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"

namespace mm::jobs {

// JMJobInfo.opType of media movement jobs.
inline constexpr int kJobTypeMediaMovement = 14;
// JMJobInfo.state of jobs that have ended.
inline constexpr int kJobStateKilled = 2;
inline constexpr int kJobStateCompleted = 5;
// The Domion of this library's jobs.
inline constexpr int kLocalDomionId = 2;

// The jobs of JOBTYPE for storage policy ARCHGROUPID that have not ended, in
// jobId order, into JOBS.  0, or a database error code with its text in
// ERROR (JOBS then empty).
int runningJobsOfArchGroup(int jobType, int archGroupId, std::vector<long long>& jobs, std::string& error);

// The job ids that SQL (one query whose first column is a job id) gives with
// PARAMS, in its order, into JOBS.  0, or a database error code with its
// text in ERROR (JOBS then empty).
int readJobIds(const std::string& sql, const std::vector<mm::db::SqlValue>& params, std::vector<long long>& jobs,
               std::string& error);

}  // namespace mm::jobs
