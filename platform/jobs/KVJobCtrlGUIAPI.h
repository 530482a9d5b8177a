// KVJobCtrlGUIAPI: control of jobs through the job manager.  Killing,
// stopping, suspending, resuming and waking jobs are the job manager's: each
// call on a job is one request to it through platform/effects (family
// RemoteService, operation the call's name, target the job id, arguments the
// settings of the session), and this library changes no job row.  With no
// answer configured the job manager is "not reachable" and the call fails.
//
//   KVJobCtrlGUIAPI jobs;
//   jobs.init(host);  jobs.setUserId(user);  jobs.setJobType(14);
//   jobs.setArchGroupId(policy);  jobs.kill(0) && jobs.done();
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

class KVJobCtrlGUIAPI {
 public:
  KVJobCtrlGUIAPI() = default;
  KVJobCtrlGUIAPI(const KVJobCtrlGUIAPI&) = delete;
  KVJobCtrlGUIAPI& operator=(const KVJobCtrlGUIAPI&) = delete;

  // The job manager of the central server HOST; false for a null or empty
  // host (nothing is asked then).
  bool init(const char* host);
  void setUserId(unsigned long userId) { m_userId = userId; }
  void setScreenerType(int type) { m_screenerType = type; }
  void setJobType(int jobType) { m_jobType = jobType; }
  void setArchGroupId(int archGroupId) { m_archGroupId = archGroupId; }

  // Adds JOBID to the jobs that kill, stop and wakeup with 0 act on.
  void add(long long jobId) { m_added.push_back(jobId); }
  // The reason recorded with the stops that follow.
  void setUserEntredFailureReason(const std::string& reason) { m_reason = reason; }

  // Kill, stop (suspend) or wake (resume) job JOBID; with 0, the added jobs
  // in the order added, else (none added) every job that has not ended of
  // the set job type and storage policy (RunningJobs.h) in job order, one
  // request each.  True when the job manager took every request (no job:
  // true); stops at the first it did not take.  False before init.
  bool kill(long long jobId);
  bool stop(long long jobId);
  bool wakeup(long long jobId);
  // Ends the session: true after init.
  bool done() { return m_initialized; }
  // Stops job JOBID and marks it not resumable: 1 when the job manager took
  // it, else 0.
  int stopAndSetNonResumeableFlag(long long jobId);
  // Clears job JOBID's not-resumable mark and wakes it: 1 or 0 as above.
  int ResetNonresumableFlagAndWakeup(long long jobId);

  // Why the last call failed ("" after one that succeeded).
  const std::string& lastError() const { return m_lastError; }

 private:
  bool ask(const char* operation, long long jobId);
  bool each(const char* operation, long long jobId);

  bool m_initialized = false;
  std::string m_host;
  unsigned long m_userId = 0;
  int m_screenerType = 0;
  int m_jobType = 0;
  int m_archGroupId = 0;
  std::vector<long long> m_added;
  std::string m_reason;
  std::string m_lastError;
};
