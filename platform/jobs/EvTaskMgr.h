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
// The rows are written together, as one engine call of their own
// (EngineBase.h).  Thread-safety: reentrant; one call per object at a time.
#pragma once

#include <string>

#include "platform/mmdb/EngineBase.h"

class EvTaskMgr : private EngineLog, public EngineBase {
 public:
  EvTaskMgr() : EngineLog("EvTaskMgr"), EngineBase(debug) {}

  static int controlTaskManager(int operation, int value2, int value3, int value4, unsigned int typeCode,
                                std::string& text, bool flag7, void* context, bool flag9, const std::string& text10,
                                bool flag11);

  static constexpr int kCreateTask = 2;
  static constexpr unsigned int kCreateTaskReqType = 0x0ce5b41d;
  static constexpr int kErrUnsupported = 2;
  static constexpr int kErrBadRequest = 3;

 private:
  int createTask(std::string& text);
};
