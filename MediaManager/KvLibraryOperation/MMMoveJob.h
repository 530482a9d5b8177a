// MMMoveJob: the base of the move checks, which decide whether a
// deduplication partition or a mount path may move to another media agent
// or folder, and the job operations the moves share: waiting for jobs to
// suspend, suspending them, comparing paths, the operating system and
// service pack of a media agent, and the rule that a move target may not
// touch a media agent's installation folder.
//
// Every member logs through MMDebug::DebugMM with its own name as the tag
// and the object's job id, and returns one of the codes below (0 success);
// none throws on a failed look-up.  Every read runs on the thread's open
// transaction when there is one.
//
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread; it keeps nothing between calls.
#pragma once

#include <set>
#include <string>

#include "platform/mmdb/MMDebug.h"

class MMMoveJob {
 public:
  static constexpr int kOk = 0;
  static constexpr int kDbFailure = 261;
  static constexpr int kMoveJobQuit = 66001;
  static constexpr int kInstallFolder = 66038;
  static constexpr int kSpaceReclamationRunning = 66039;
  static constexpr int kInMemoryOptionOff = 66106;
  static constexpr int kLowerServicePack = 66115;
  static constexpr int kJobsNotSuspended = 66116;
  static constexpr int kPartitionLimit = 66117;

  // JOBID: the move job the checks run for (-1 before one exists);
  // OPERATIONTYPE: 99 a partition move, 125 a mount path move.
  MMMoveJob(MMDebug& debug, long long jobId, int operationType);

  long long jobId() const { return m_jobId; }
  int operationType() const { return m_operationType; }

  // Waits until none of the jobs of JOBIDS (decimal ids joined by ",") is
  // still running (a state other than 5 and 2), polling every 30 seconds.
  // 0 at once for an empty list; 66001 when QUIT is set at the start of a
  // poll; 66116 when jobs still run TIMEMINS minutes after the first poll;
  // 261 when the read fails or JOBIDS is not such a list (nothing read).
  int waitForJobsToSuspend(std::string jobIds, const bool& quit, int timeMins);

  // IDS ascending, joined by "," ("" for none).
  std::string getCommaSeparatedListFromSet(std::set<long long> ids);

  // Suspends the jobs IDS through the job manager with REASON, one stop
  // each in id order, and puts each job it stopped into STOPPED (emptied
  // first).  Each stop is an outside call, after which another writer may
  // have suspended or ended the next jobs: the state of each job is read
  // again right before its stop, in the turn after the previous call, and
  // a job no longer running (suspended, ended, or gone) is not stopped.
  // 0; 66116 when the job manager did not take a stop (or the request was
  // stopped, so the stop was not made); 261 when a job's state cannot be
  // read.  Nothing is woken here: on any result the caller wakes the jobs
  // of STOPPED, and only those, once.
  int suspendJobs(const std::set<long long>& ids, const std::string& reason, std::set<long long>& stopped);

  // 1 when FIRST and SECOND name the same folder, 2 when FIRST lies inside
  // SECOND, 3 when SECOND lies inside FIRST, 0 otherwise.  Separator "\" and
  // no regard to case when WINDOWS, else "/" and exact; "." and ".."
  // segments are resolved first (by text alone).
  int pathCompare(std::string first, std::string second, bool windows);

  // WINDOWS: the operating system OSID is of the Windows family (false for
  // an id the inventory does not know).  0, or 261 when the inventory
  // cannot be read (WINDOWS false).
  int isOSWindows(int osId, bool& windows);

  // The service pack of the media agent software on CLIENTID (of the active
  // physical machine of a virtual media agent) into SERVICEPACK (-1 unless
  // found): 0 or 261.
  int getServicePackofMA(int clientId, int& servicePack);

  // 0 when TARGETPATH neither is, lies in nor holds the installation folder
  // of the media agent CLIENTID; 66038 when it does; 261 when the folder
  // cannot be read.
  int canMoveToLocationOnMA(int clientId, std::string targetPath, bool windows);

 protected:
  long long m_jobId;
  int m_operationType;
  MMDebug& m_debug;
};
