// EvTaskMgr: the create-task request as a Tasks row and a submitted job.
#include "platform/jobs/EvTaskMgr.h"

#include <ctime>

#include "platform/jobs/RunningJobs.h"
#include "platform/msg/MessageClasses.h"

using mm::db::SqlResult;

namespace {

// TEXT becomes the generic response of a failure with CODE and ERROR.
void failureResponse(std::string& text, int code, const std::string& error) {
  TMMsg::GenericResp response;
  response.setInt(1, code);
  response.setText(2, error);
  std::string serialized;
  // If serializing fails, the text becomes empty, so the caller's request is never left in place
  // to be read as a reply.
  text = response.serialize(serialized) == 0 ? serialized : "";
}

}  // namespace

// TEXT is both input and output: it stays the request until the very end and is replaced only once
// the response has been serialized. On a failure it still holds the request, and submitTask turns
// it into the error response.
int EvTaskMgr::createTask(std::string& text, const JobRows& job) {
  const char* tag = "EvTaskMgr::createTask";
  TMMsg::CreateTaskReq request;
  if (request.unserialize(text) != 0) return fail(tag, kErrBadRequest, "not a create-task request");
  const VLMessageBase* info = request.findObject(2);
  const MessageList* subTasks = info != nullptr ? info->findList(5) : nullptr;
  if (subTasks == nullptr || subTasks->empty()) return fail(tag, kErrBadRequest, "a task without sub-tasks");
  const VLMessageBase* subTask = subTasks->at(0).findObject(1);
  // The first sub-task alone decides the operation, which is 0 when that entry has no object 1.
  const int64_t operation = subTask != nullptr ? subTask->getInt(4) : 0;
  long long jobId = 0;
  // Every statement that fails leaves the lambda with its error code, which is how the rows stay
  // all or nothing. The job id is declared outside because the response needs it afterwards.
  const int code = call(tag, nullptr, [&]() -> int {
    SqlResult r;
    const int64_t now = std::time(nullptr);
    const int64_t domion = mm::jobs::kLocalDomionId;
    // Ids count up within one Domion: with 41 as the highest the new job is 42, and COALESCE makes
    // it 1 when the Domion has no job yet. The same number can therefore occur in another Domion,
    // so a job is identified by both columns.
    if (!exec(tag, "INSERT INTO Tasks (kind, state, arguments, time) VALUES (?1, 0, ?2, ?3)", {operation, text, now}) ||
        !exec(tag, "SELECT COALESCE(MAX(jobId), 0) + 1 FROM JMJobInfo WHERE domionId = ?1", {domion}, r)) {
      return getErrorCode();
    }
    jobId = mm::db::asInt(r.rows[0][0]);
    // Only the job rows take the caller's type. With operation 4036 and job type 80, Tasks.kind is
    // 4036 while both opType columns get 80.
    const int64_t jobType = job.jobType != 0 ? job.jobType : operation;
    if (!exec(tag,
              "INSERT INTO JMJobInfo (jobId, domionId, opType, state, jobStartTime) VALUES (?1, ?2, ?3, 0, ?4)",
              {int64_t{jobId}, domion, jobType, now})) {
      return getErrorCode();
    }
    if (job.adminRow &&
        !exec(tag,
              "INSERT INTO JMAdminJobInfoTable (jobId, domionId, opType, status, archGrpCopyID, servStart)"
              " VALUES (?1, ?2, ?3, 0, ?4, ?5)",
              {int64_t{jobId}, domion, jobType, int64_t{job.archGroupCopyId}, now})) {
      return getErrorCode();
    }
    for (const auto& [option, value] : job.options) {
      if (!exec(tag, "INSERT INTO TM_JobOptions (jobId, optionId, value) VALUES (?1, ?2, ?3)",
                {int64_t{jobId}, int64_t{option}, int64_t{value}})) {
        return getErrorCode();
      }
    }
    return 0;
  });
  if (code != 0) return code;
  TMMsg::CreateTaskResp response;
  response.texts(2)->push_back(std::to_string(jobId));
  std::string serialized;
  if (response.serialize(serialized) != 0) {
    return fail(tag, kErrBadRequest, "the create-task response could not be serialized");
  }
  text = serialized;
  return 0;
}

int EvTaskMgr::submitTask(std::string& text, const JobRows& job) {
  EvTaskMgr manager;
  const int code = manager.createTask(text, job);
  // The error text lives in this manager, so the response has to be built before it goes out of
  // scope.
  if (code != 0) failureResponse(text, code, manager.getErrorText());
  return code;
}

int EvTaskMgr::controlTaskManager(int operation, int /*value2*/, int /*value3*/, int /*value4*/, unsigned int typeCode,
                                  std::string& text, bool /*flag7*/, void* /*context*/, bool /*flag9*/,
                                  const std::string& /*text10*/, bool /*flag11*/) {
  // Empty JobRows mean that the job's type is the operation itself, with no administrative row and
  // no options.
  if (operation == kCreateTask && typeCode == kCreateTaskReqType) return submitTask(text, JobRows{});
  EvTaskMgr manager;
  const int code = manager.fail("EvTaskMgr::controlTaskManager", kErrUnsupported,
                                "task manager operation " + std::to_string(operation) + " is not supported");
  failureResponse(text, code, manager.getErrorText());
  return code;
}
