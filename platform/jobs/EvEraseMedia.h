// EvEraseMedia: the erase job of a library's media, handed to the task
// service (JobTaskStore.h: one Tasks row of kind kTaskKind about the
// library, with a Schedules row when a schedule was set first).  The
// task's arguments name the parameter record's fields, the job context and
// the user.
//
// Ownership: an object owns its log.  Thread-safety: an object belongs to
// one thread at a time.  Not copyable.
#pragma once

#include "platform/jobs/JobRecords.h"
#include "platform/jobs/JobTaskStore.h"

class EvEraseMedia : private EngineLog, public JobTaskStore {
 public:
  static constexpr int kTaskKind = 4023;  // Tasks.kind of an erase

  EvEraseMedia() : EngineLog("EvEraseMedia"), JobTaskStore(debug, kTaskKind) {}

  // The new task's id (above 0); 0 on failure (logged).
  long long addTaskToDB(const EraseJobParams* params, long long jobContext, unsigned long userId);
};
