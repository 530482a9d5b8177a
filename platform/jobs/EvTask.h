// EvTask: a task object of the platform's task service.  After a call that
// failed, getErrorCode and getErrorString give its error.
//
//   CreateTask(request, jobIds, jobCount, value4, response, ...)  submits
//     REQUEST, a serialized TMMsg::CreateTaskReq, to the task manager
//     (EvTaskMgr::controlTaskManager: a Tasks row and a submitted job).  0
//     with JOBIDS the jobs made (JOBCOUNT their number) and RESPONSE the
//     manager's reply; otherwise the manager's error code, with RESPONSE its
//     TMMsg::GenericResp and the error kept.
//   createScheduleJob(subTaskType, operation, jobIds, response, user,
//     associations, pattern, jobOptions, ..., taskType, ...)  builds the
//     create-task request of one sub-task (SUBTASKTYPE, OPERATION, with
//     JOBOPTIONS) for USER, associated with ASSOCIATIONS (KvEntities::
//     GenericEntity), and submits it as CreateTask does.  The job is of the
//     job type of the operation (jobTypeOfOperation) and the job service
//     keeps with it: its administrative row naming the copy of the first
//     association (its field 100), and as job options the deduplication
//     store (option kOptionStore), one row per partition of the job
//     (kOptionPartition) and the reconstruction option bits
//     (kOptionReconstruction) when the job options carry them (fields 3.18.1,
//     3.18.2 and 3.19.4).  PATTERN, an empty TMMsg::Pattern in every caller, adds
//     nothing to the task.
// The other arguments are accepted as callers pass them and select nothing.
//
// A layout contract with the platform: the table pointer, the 32-bit error
// code at 8 and the error text at 16 (48 bytes).  A new task has code 0 and
// an empty text.
// Ownership: owns its text.  Thread-safety: a task belongs to the thread
// that built it.
#pragma once

#include <string>
#include <vector>

class MessageList;
class VLMessageBase;
struct MessageInfo;
namespace TMMsg {
class JobOption;
}

class EvTask {
 public:
  EvTask() = default;
  // As callers build it: (0, 0, no context, false); nothing is selected.
  EvTask(int, int, MessageInfo*, bool) {}
  virtual ~EvTask() = default;
  EvTask(const EvTask&) = delete;
  EvTask& operator=(const EvTask&) = delete;

  int getErrorCode() const { return m_errorCode; }
  const std::string& getErrorString() const { return m_errorString; }

  int CreateTask(const std::string& request, std::vector<long long>& jobIds, int& jobCount, int value4,
                 std::string& response, int value6, int value7, bool flag8, bool flag9);

  int createScheduleJob(int subTaskType, int operationType, std::vector<long long>& jobIds, std::string& response,
                        int userId, const MessageList& associations, const VLMessageBase& pattern,
                        const TMMsg::JobOption& jobOptions, int value9, int value10, bool flag11, int taskType,
                        const std::string& text13, const std::string& text14);

  // The task operation of a deduplication database reconstruction, and the
  // job type the job service gives its job.
  static constexpr int kOperationDedupReconstruction = 4036;
  static constexpr int kJobTypeDedupReconstruction = 80;
  // The job type of a task operation: the reconstruction's, else the
  // operation's own number.
  static int jobTypeOfOperation(int operationType);
  // Job options (TM_JobOptions.optionId) of a deduplication database job.
  static constexpr long long kOptionStore = 1777365717;
  static constexpr long long kOptionReconstruction = 93390483;
  static constexpr long long kOptionPartition = 1777365718;

 protected:
  // Keeps CODE and TEXT as the error of the last call.
  void fail(int code, const std::string& text) {
    m_errorCode = code;
    m_errorString = text;
  }
  void clearError() { fail(0, ""); }

  int m_errorCode = 0;
  std::string m_errorString;
};
