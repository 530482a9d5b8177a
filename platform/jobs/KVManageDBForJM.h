// KVManageDBForJM: what the job service's tables say about running jobs,
// for the handlers that must not change what running jobs use.  "Running"
// is a state other than 2 and 5; a job runs on a media agent as
// MediaAgentJobs.h says.
//
//   getRunningJobsForMa(client, ids, tran)  the running jobs of the media
//     agent CLIENT, ascending; true when read (false: IDS empty, logged).
//   areAdminTypeJobsRunningForMediaAgent(opType, name, value3, flag4)
//     whether running jobs of OPTYPE with an administrative row run on the
//     media agent NAME (client name or network host name).
//   areJobsRunningForAppId(appId)  1 when a running job's administrative
//     row names the application APPID, else 0.
//   getDefaultDomionID()  the Domion of this library's jobs (2).
//   GetJobTypeForJobID(jobId, type, domain, ...)  the job's JMJobInfo.opType
//     into TYPE: 0; 100 when there is no such job in DOMAIN; else the
//     database's code.
// A failed read of the two running-job questions answers "running" (logged):
// a change that must wait for jobs waits rather than runs beside jobs it
// could not see.  The other arguments are accepted as callers pass them and
// select nothing.  Reads run on the thread's open transaction when there is
// one.
//
// Thread-safety: static members only; reentrant.
#pragma once

#include <vector>

class DBtran;

class KVManageDBForJM {
 public:
  static bool getRunningJobsForMa(int mediaAgentClientId, std::vector<long long>& jobIds, DBtran* tran = nullptr);
  static bool areAdminTypeJobsRunningForMediaAgent(int opType, const char* mediaAgentName, int value3, bool flag4);
  static int areJobsRunningForAppId(long long appId);
  static long long getDefaultDomionID() { return kDefaultDomionId; }
  static int GetJobTypeForJobID(long long jobId, int& type, long long domainId, DBtran* tran = nullptr,
                                void* unused = nullptr);

  static constexpr long long kDefaultDomionId = 2;
};
