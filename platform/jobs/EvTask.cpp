// EvTask: task requests handed to the task manager as create-task requests.
#include "platform/jobs/EvTask.h"

#include <cstdlib>

#include "platform/jobs/EvTaskMgr.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"

namespace {

// What the task manager answered: 0 with the job ids, or the error code and
// text of its generic response.
struct Submitted {
  int code = 0;
  std::string error;
};

Submitted submit(const std::string& request, const EvTaskMgr::JobRows& job, std::vector<long long>& jobIds,
                 std::string& response) {
  Submitted out;
  // submitTask takes the request and gives its answer through the same string, so the request is
  // copied in first and the argument stays as it was.
  response = request;
  out.code = EvTaskMgr::submitTask(response, job);
  // Cleared before the error check, so a failed submission leaves no ids from an earlier call.
  jobIds.clear();
  if (out.code != 0) {
    TMMsg::GenericResp failure;
    // The fallback text serves an answer that does not parse as a generic response; the code from
    // submitTask is kept either way.
    out.error = failure.unserialize(response) == 0 ? failure.getText(2) : "the task was not created";
    return out;
  }
  TMMsg::CreateTaskResp reply;
  // An answer that cannot be read does not undo the success: the code stays 0 and jobIds stays
  // empty, so 0 alone does not promise an id.
  if (reply.unserialize(response) == 0) {
    if (const std::vector<std::string>* ids = reply.findTexts(2)) {
      for (const std::string& id : *ids) jobIds.push_back(std::strtoll(id.c_str(), nullptr, 10));
    }
  }
  return out;
}

}  // namespace

// Dedup reconstruction is the one operation with a job type of its own; for the others the
// operation number is the job type.
int EvTask::jobTypeOfOperation(int operationType) {
  return operationType == kOperationDedupReconstruction ? kJobTypeDedupReconstruction : operationType;
}

int EvTask::CreateTask(const std::string& request, std::vector<long long>& jobIds, int& jobCount, int,
                       std::string& response, int, int, bool, bool) {
  const Submitted s = submit(request, EvTaskMgr::JobRows{}, jobIds, response);
  jobCount = static_cast<int>(jobIds.size());
  // Runs on success too, passing code 0 and an empty text.
  fail(s.code, s.error);
  return s.code;
}

// Builds the request from the inside out (sub-task, task info, create-task request), then derives
// the job's rows from the same arguments and submits both together.
int EvTask::createScheduleJob(int subTaskType, int operationType, std::vector<long long>& jobIds,
                              std::string& response, int userId, const MessageList& associations,
                              const VLMessageBase& /*pattern*/, const TMMsg::JobOption& jobOptions, int, int, bool,
                              int taskType, const std::string&, const std::string&) {
  const char* tag = "EvTask::createScheduleJob";
  TMMsg::Task task;
  task.setInt(5, taskType);
  TMMsg::SubTask subTaskPart;
  subTaskPart.setInt(3, subTaskType);
  subTaskPart.setInt(4, operationType);
  TMMsg::SubTaskInfo subTask;
  subTask.setObject(1, subTaskPart);
  subTask.setObject(4, jobOptions);
  TMMsg::TaskInfo info;
  info.setObject(1, task);
  for (size_t i = 0; i < associations.size(); ++i) {
    // A rejected association ends the call before anything is submitted, and jobIds and response
    // keep what the caller had in them.
    if (info.list(3)->append(associations.at(i)) != 0) {
      fail(EvTaskMgr::kErrBadRequest, "an association of the task is not an entity");
      EvDebug().Error(tag, "%s", m_errorString.c_str());
      return m_errorCode;
    }
  }
  info.list(5)->append(subTask);
  TMMsg::CreateTaskReq request;
  request.setObject(2, info);
  std::string text;
  if (request.serialize(text) != 0) {
    fail(EvTaskMgr::kErrBadRequest, "the create-task request could not be serialized");
    EvDebug().Error(tag, "%s", m_errorString.c_str());
    return m_errorCode;
  }

  EvTaskMgr::JobRows job;
  job.jobType = jobTypeOfOperation(operationType);
  job.adminRow = true;
  // The first association alone supplies the copy id; the others appear in the request but not
  // here.
  job.archGroupCopyId = associations.empty() ? 0 : associations.at(0).getInt(100);
  if (const VLMessageBase* options = jobOptions.findObject(3)) {
    // isSet tells a store given as 0, which is recorded, from one left out, which adds no option.
    if (const VLMessageBase* store = options->findObject(18); store != nullptr && store->isSet(1))
      job.options.emplace_back(kOptionStore, store->getInt(1));
    if (const VLMessageBase* store = options->findObject(18); store != nullptr) {
      if (const std::vector<int64_t>* partitions = store->findNumbers(2)) {
        // Adds one option per partition, in list order: store 2 with partitions 4 and 5 gives
        // (kOptionStore, 2), (kOptionPartition, 4), (kOptionPartition, 5). Partitions are recorded
        // even when the store id is not set.
        for (const int64_t partition : *partitions) job.options.emplace_back(kOptionPartition, partition);
      }
    }
    if (const VLMessageBase* recon = options->findObject(19); recon != nullptr && recon->isSet(4))
      job.options.emplace_back(kOptionReconstruction, recon->getInt(4));
  }
  const Submitted s = submit(text, job, jobIds, response);
  fail(s.code, s.error);
  if (s.code != 0) EvDebug().Error(tag, "task of operation [%d] for user [%d] not created: %s", operationType, userId,
                                   s.error.c_str());
  return s.code;
}
