// EvJobMgr: the client of the job manager, made for one call.
//
// The job manager is another service: nothing here runs a job.  A request
// handed to it goes through platform/effects (family RemoteService,
// operation "browse", target "JobManager"), where it is recorded and
// answered from configuration; with no answer configured it is "not
// reachable" and fails.  The job manager answers a browse it took with
// result messages (begin, data, end) that the host delivers to the browse's
// result handlers, each carrying the browse's sequence number.
//
// Thread-safety: one object per call.  Not copyable.
#pragma once

#include <string>

struct MessageInfo;

class EvJobMgr {
 public:
  EvJobMgr() = default;
  EvJobMgr(const EvJobMgr&) = delete;
  EvJobMgr& operator=(const EvJobMgr&) = delete;

  // Hands the binary browse request REQUEST (its header and its elements)
  // to the job manager under SEQUENCENUMBER.  The recorded arguments are the
  // sequence number, the message type, the element count and the elements
  // as they lie in the body, in hexadecimal.  0 when the job manager took
  // it; otherwise its code (-1 when nothing answered) with the reason in
  // *ERROR (when given).
  int onMsgBrowse(const MessageInfo* request, long long sequenceNumber, std::string* error = nullptr);

  // Tell the job manager that tasks were added: every scheduled task of the
  // user (convertAllTask), or the one task TASKID to run now
  // (convertToTask).  Notices through platform/effects (family
  // RemoteService, target "JobManager", the arguments in the order given).
  // One rule for every caller: -1 when the notice could not be made (it was
  // refused, or could not be recorded), so the stored task is not started;
  // once it was made, 0, whatever the job manager answered (its answer is
  // not examined).
  int convertAllTask(long domainId, long value2, unsigned long userId, long long jobContext, bool flag);
  int convertToTask(long long jobContext, long domainId, long value3, unsigned long userId, long long taskId,
                    long value6);
};
