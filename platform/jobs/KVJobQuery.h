// KVJobQuery: the job query client: whether jobs run on a media agent, use
// an index cache, or move media of a media movement policy.  Jobs are rows
// of the job service's tables (MediaAgentJobs.h, RunningJobs.h).
//
//   init(context)  opens the query: true when the main file answers.
//   areJobsRunningOnMediaAgent(name, running, flag)  jobs on the media agent
//     NAME (client name, network host name, or the name a job carries).
//   areJobsUsingIndexCache(cache, running, flag)  jobs on the media agents
//     that hold an access path of the index cache CACHE or are its catalog
//     server.
//   areHaulMarkJobsRunningForArchGroup(policy, running, flag)  media
//     movement jobs (type 14) of the policy POLICY.
//   closeConnection()  closes the query; true.
// Each question returns true when the query worked, RUNNING then set;
// false (RUNNING left as the caller set it, one error line) when the query
// was not opened or the read failed.  The flags are accepted as callers
// pass them and select nothing.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

class KVJobQuery {
 public:
  bool init(void* context = nullptr);
  bool areJobsRunningOnMediaAgent(const char* mediaAgentName, bool& running, bool flag);
  bool areJobsUsingIndexCache(int indexCacheId, bool& running, bool flag);
  bool areHaulMarkJobsRunningForArchGroup(long long policyId, bool& running, bool flag);
  bool closeConnection();

 private:
  bool m_open = false;
};
