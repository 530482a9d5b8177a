// The running jobs of a media agent, read from the job service's tables by
// one rule (the view RunningJobMediaAgents): a job that has not ended and
// names the media agent in its shortMediaAgent or in the media agent
// columns of its administrative row.  A media agent is named by its client
// name or network host name, without regard to case.
//
// Thread-safety: reads on the calling thread's connection (inside its open
// transaction, when it has one).
#pragma once

#include <string>
#include <vector>

namespace mm::jobs {

// Which media agents a question is about.
struct MediaAgentJobQuestion {
  enum class By { ClientId, Name, IndexCache };
  By by = By::ClientId;
  long long id = 0;   // ClientId: the client id; IndexCache: the cache id, whose
                      // media agents hold an access path of it or are its
                      // catalog server
  std::string name;   // Name: a client name, network host name, or the name a
                      // job carries for a media agent no client answers to
  int opType = 0;     // non-zero: only jobs of this JMJobInfo.opType
  bool adminOnly = false;  // only jobs with an administrative row
};

// The distinct ids of the jobs that answer Q, ascending, into JOBS.  0, or a
// database error code with its text in ERROR (JOBS then empty).
int runningJobsOfMediaAgents(const MediaAgentJobQuestion& q, std::vector<long long>& jobs, std::string& error);

// The clients, EXCEPT left out, that answer to a media agent name the
// running job JOB carries (in any of the columns the rule reads): the
// clients a control of the job reaches, since a name that two clients
// answer to (one's name the other's host name) cannot tell which of them
// the job runs on.  Distinct ids, ascending, into CLIENTS.  0, or a
// database error code with its text in ERROR (CLIENTS then empty).
int clientsOfRunningJob(long long job, long long except, std::vector<long long>& clients, std::string& error);

}  // namespace mm::jobs
