// EvSchedAdminTask: the administrative task that a scheduled request stores
// (a row of Tasks) beside its schedule: an EvAdminTask under the name the
// scheduling callers use.  It writes nothing until addTask.
//
// Ownership: the transaction is the caller's and must outlive the task.
// Thread-safety: a task belongs to the thread of its request.  Not copyable.
#pragma once

#include "platform/jobs/EvAdminTask.h"

class EvSchedAdminTask : public EvAdminTask {
 public:
  // As EvAdminTask: (0, false, the transaction the task is stored in).
  EvSchedAdminTask(int value1, bool value2, DBtran* transaction) : EvAdminTask(value1, value2, transaction) {}
};
