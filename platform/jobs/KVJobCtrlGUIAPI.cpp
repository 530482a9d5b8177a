// KVJobCtrlGUIAPI: one recorded job manager request per job.
#include "platform/jobs/KVJobCtrlGUIAPI.h"

#include "platform/effects/Effects.h"
#include "platform/jobs/RunningJobs.h"

// Calling this again with an empty host ends a session that was open, but the user, job type,
// policy and added jobs stay as set.
bool KVJobCtrlGUIAPI::init(const char* host) {
  m_initialized = host != nullptr && host[0] != '\0';
  m_host = m_initialized ? host : "";
  m_lastError = m_initialized ? "" : "no job manager host";
  return m_initialized;
}

// Sends one request with the session's current settings, so setters must run before the call they
// are meant for. It fails in two ways: the manager was not reached, or it was reached and answered
// with a nonzero code.
bool KVJobCtrlGUIAPI::ask(const char* operation, long long jobId) {
  if (!m_initialized) {
    m_lastError = "not connected to the job manager";
    return false;
  }
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, operation, std::to_string(jobId), ""},
      {"jobManager=" + m_host, "userId=" + std::to_string(m_userId), "screenerType=" + std::to_string(m_screenerType),
       "jobType=" + std::to_string(m_jobType), "archGroupId=" + std::to_string(m_archGroupId), "reason=" + m_reason});
  if (!answer.reached()) {
    m_lastError = answer.detail.empty() ? mm::effects::kNotReachable : answer.detail;
    return false;
  }
  if (answer.code != 0) {
    m_lastError = answer.output.empty() ? "the job manager refused " + std::string(operation) : answer.output;
    return false;
  }
  m_lastError.clear();
  return true;
}

bool KVJobCtrlGUIAPI::each(const char* operation, long long jobId) {
  // Before init even job 0 goes to ask, which fails there and records the error.
  if (jobId != 0 || !m_initialized) return ask(operation, jobId);
  // A copy, so the added jobs stay listed and a later call with 0 acts on them again.
  std::vector<long long> jobs = m_added;
  if (jobs.empty()) {
    if (mm::jobs::runningJobsOfArchGroup(m_jobType, m_archGroupId, jobs, m_lastError) != 0) return false;
  }
  // Nothing is undone on a failure: with jobs 5, 6 and 7 and 6 refused, 5 has already been acted
  // on and 7 is not asked.
  for (long long job : jobs) {
    if (!ask(operation, job)) return false;
  }
  // Needed when there are no jobs, since ask then never runs to clear an older error.
  m_lastError.clear();
  return true;
}

bool KVJobCtrlGUIAPI::kill(long long jobId) { return each("kill", jobId); }

bool KVJobCtrlGUIAPI::stop(long long jobId) { return each("stop", jobId); }

bool KVJobCtrlGUIAPI::wakeup(long long jobId) { return each("wakeup", jobId); }

int KVJobCtrlGUIAPI::stopAndSetNonResumeableFlag(long long jobId) {
  // This goes straight to ask, so 0 is sent as a job id and does not stand for the added jobs.
  return ask("stopAndSetNonResumeableFlag", jobId) ? 1 : 0;
}

int KVJobCtrlGUIAPI::ResetNonresumableFlagAndWakeup(long long jobId) {
  return ask("ResetNonresumableFlagAndWakeup", jobId) ? 1 : 0;
}
