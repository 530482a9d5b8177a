// EvTaskMgr: requests to the task manager, kept as state in the main file.
//
// controlTaskManager(operation, ..., typeCode, text, ...): operation 2 with
// the type code of TMMsg::CreateTaskReq creates the task TEXT describes: one
// Tasks row (kind: the first sub-task's operation, its field 4; arguments:
// the request text) and one submitted job of the job service (a JMJobInfo
// row of the local Domion with the next job id, opType the same operation,
// state 0), then replaces TEXT with a TMMsg::CreateTaskResp whose field 2
// lists the job id as decimal text.  0 on success.  Otherwise TEXT becomes a
// TMMsg::GenericResp with the error's code and text, nothing is written, and
// the code is returned: kErrUnsupported (another operation or type code),
// kErrBadRequest (TEXT is no create-task request, or has no sub-task), or
// EngineBase::kErrDatabase.
//
// submitTask(text, job) does the same for a create-task request whose job
// the caller describes further (JobRows): the job's type when it is not the
// operation, its administrative row (JMAdminJobInfoTable: the job's type and
// the copy it works on) and its job options (TM_JobOptions rows), all
// written with the task and the job or not at all.
//
// The rows are written together, as one engine call of their own
// (EngineBase.h).  Thread-safety: reentrant; one call per object at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/mmdb/EngineBase.h"

class EvTaskMgr : private EngineLog, public EngineBase {
 public:
  EvTaskMgr() : EngineLog("EvTaskMgr"), EngineBase(debug) {}

  static int controlTaskManager(int operation, int value2, int value3, int value4, unsigned int typeCode,
                                std::string& text, bool flag7, void* context, bool flag9, const std::string& text10,
                                bool flag11);

  // What the job service keeps of a submitted job besides its JMJobInfo row.
  struct JobRows {
    long long jobType = 0;         // JMJobInfo.opType; 0: the task's operation
    bool adminRow = false;         // write its JMAdminJobInfoTable row
    long long archGroupCopyId = 0;  // that row's archGrpCopyID
    std::vector<std::pair<long long, long long>> options;  // (optionId, value) rows of TM_JobOptions
  };
  static int submitTask(std::string& text, const JobRows& job);

  static constexpr int kCreateTask = 2;
  static constexpr unsigned int kCreateTaskReqType = 0x0ce5b41d;
  static constexpr int kErrUnsupported = 2;
  static constexpr int kErrBadRequest = 3;

 private:
  int createTask(std::string& text, const JobRows& job);
};
