// EvSchedAdminTask: the administrative task that a scheduled request will
// store (a row of Tasks) beside its schedule.  It writes nothing until the
// operation that schedules work stores it.
//
// Ownership: the transaction is the caller's and must outlive the task.
// Thread-safety: a task belongs to the thread of its request.  Not copyable.
#pragma once

#include "platform/jobs/EvTask.h"

class DBtran;

class EvSchedAdminTask : public EvTask {
 public:
  // The first two arguments are accepted as callers pass them (0, false)
  // and select nothing.  TRANSACTION: the transaction the task will be
  // stored in.
  EvSchedAdminTask(int, bool, DBtran* transaction) : m_transaction(transaction) {}

  DBtran* transaction() const { return m_transaction; }

 private:
  DBtran* m_transaction;
};
