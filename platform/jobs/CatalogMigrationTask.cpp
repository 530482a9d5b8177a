// The catalog migration task: its create-task request and the job id of the
// task manager's reply.
#include "platform/jobs/CatalogMigrationTask.h"

#include <cstdlib>
#include <utility>

#include "platform/jobs/EvTaskMgr.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"

namespace {

// Builds a create-task message for a catalog migration, sends it through the task manager client
// and reads the new job's id from the reply. The public function starts the message framework
// first, then serializes, submits and parses, and stops at the first step that fails. Request and
// reply travel in the same string. The second public overload wraps the first for callers that
// need no job id.
constexpr int kFrameworkNotStarted = 0xb0001;
constexpr int64_t kCatalogMigrationOperation = 5018;

// Each thread gets its own log object, made at its first use, so concurrent calls do not share
// one.
EvDebug& migrationLog() {
  static thread_local EvDebug debug("CatalogMigration");
  return debug;
}

}  // namespace

namespace mm::jobs {

// Builds the message from the inside out: each part is filled before it is set into its parent.
// The numbers are field positions of the message classes, so changing one moves the value to
// another field.
std::string catalogMigrationRequest(int clientId, const std::string& configuration, int& serializeError) {
  TMMsg::TaskFlags flags;
  flags.setInt(1, 0);
  TMMsg::Task task;
  task.setInt(9, 3);
  task.setInt(5, 1);
  task.setObject(3, flags);

  // The media agent and the configuration sit side by side in the migration option, which reaches
  // the sub-task through the task options and the job option.
  KvEntities::MediaAgentEntity mediaAgent;
  mediaAgent.setInt(0, clientId);
  TMMsg::CatalogMigrationOption migration;
  migration.setObject(1, mediaAgent);
  migration.setText(2, configuration);
  TMMsg::TaskOptions options;
  options.setObject(27, migration);
  TMMsg::JobOption jobOption;
  jobOption.setObject(3, options);
  TMMsg::SubTask subTaskPart;
  subTaskPart.setInt(3, 1);
  subTaskPart.setInt(4, kCatalogMigrationOperation);
  TMMsg::SubTaskInfo subTask;
  subTask.setObject(1, subTaskPart);
  subTask.setObject(4, jobOption);

  TMMsg::TaskInfo info;
  info.setObject(1, task);
  info.list(5)->append(subTask);
  TMMsg::CreateTaskReq request;
  request.setObject(2, info);
  std::string text;
  // The text is returned whatever the outcome, so the caller must look at serializeError before
  // using it.
  serializeError = request.serialize(text);
  return text;
}

int jobIdOfCreateTaskReply(const std::string& reply, long long& jobId) {
  TMMsg::CreateTaskResp response;
  // A reply that cannot be parsed is treated like one without job ids: both leave the pointer
  // null.
  const std::vector<std::string>* ids = response.unserialize(reply) == 0 ? response.findTexts(2) : nullptr;
  if (ids == nullptr || ids->empty()) {
    migrationLog().Error("CreateCatalogMigrationTaskForJob", "%s", "CreateExportTaskForJob isjobIdsSet not set");
    jobId = -1;
    return -1;
  }
  // Only the first id is used: a list of "812" and "813" gives 812.
  jobId = std::strtoll(ids->front().c_str(), nullptr, 10);
  return 0;
}

}  // namespace mm::jobs

// JOBID is written only once a reply is parsed; on the earlier error returns it keeps the caller's
// value.
int CreateCatalogMigrationTaskForJob(int clientId, std::string configuration, long long& jobId) {
  if (VLMessageBase::Initialize() != 0) return kFrameworkNotStarted;
  int code = 0;
  std::string text = mm::jobs::catalogMigrationRequest(clientId, configuration, code);
  if (code != 0) {
    migrationLog().Debug("CreateCatalogMigrationTaskForJob", "Failed to serialize task object. Error: %d", code);
    return code;
  }
  // The call takes the request in text, and the same string is read as the reply afterwards, so
  // the request is no longer to be relied on after this line.
  code = EvTaskMgr::controlTaskManager(EvTaskMgr::kCreateTask, 0, 0, 0, EvTaskMgr::kCreateTaskReqType, text, false,
                                       nullptr, false, "", true);
  if (code != 0) {
    migrationLog().Error("CreateCatalogMigrationTaskForJob", "Create Task Request failed %s.", text.c_str());
    return code;
  }
  return mm::jobs::jobIdOfCreateTaskReply(text, jobId);
}

int CreateCatalogMigrationTaskForJob(int clientId, std::string configuration) {
  long long jobId = 0;
  const int code = CreateCatalogMigrationTaskForJob(clientId, std::move(configuration), jobId);
  if (code == 0) migrationLog().Debug("CreateCatalogMigrationTaskForJob", "CatalogMigration job launched with id [%lld]", jobId);
  return code;
}
