// EvRestoreTask: a restore task as the media prediction takes it: the
// restore's scope (domain, client, agent type, instance, backup set), its
// time range and copy precedence; and the media prediction of such a task
// (apiRawMediaPredictionV5_9), asked of the media prediction service.
//
//   EvRestoreTask task;
//   task.setTaskParameters(sequence, 0, 0, 0, domain, client, backupSet, 0, from, to, appType, instance, 0, 0);
//   task.setArchGroupCopyPrecedence(precedence);
//   if (apiRawMediaPredictionV5_9(&task, mode, appId, nullptr) != 0) ...failed
//
// Ownership: the task owns its inner restore task (EvRstTask), made by
// setTaskParameters.  Thread-safety: an object belongs to one thread.
#pragma once

#include <memory>

#include "platform/jobs/EvRstTask.h"

// What a prediction gives back to a caller that asks for it (the handlers
// pass none).
struct EvRestoreReturn {};

class EvRestoreTask {
 public:
  EvRestoreTask() = default;

  // Sets the restore's request sequence number, scope and time range and
  // makes the inner restore task.  The unnamed values are accepted as
  // callers pass them (0).
  void setTaskParameters(long long sequence, int, int, int, unsigned int domainId, unsigned int clientId,
                         unsigned int backupSetId, int, unsigned int timeFrom, unsigned int timeTo,
                         unsigned int appTypeId, unsigned int instanceId, int, int);
  // Keeps the copy precedence and hands it to the inner restore task when
  // the task holds one.
  void setArchGroupCopyPrecedence(int precedence);

  long long sequence() const { return m_sequence; }
  unsigned int domainId() const { return m_domainId; }
  unsigned int clientId() const { return m_clientId; }
  unsigned int backupSetId() const { return m_backupSetId; }
  unsigned int timeFrom() const { return m_timeFrom; }
  unsigned int timeTo() const { return m_timeTo; }
  unsigned int appTypeId() const { return m_appTypeId; }
  unsigned int instanceId() const { return m_instanceId; }
  int copyPrecedence() const { return m_precedence; }
  // The inner restore task, or null before setTaskParameters.
  const EvRstTask* restoreTask() const { return m_inner.get(); }

 private:
  long long m_sequence = 0;
  unsigned int m_domainId = 0;
  unsigned int m_clientId = 0;
  unsigned int m_backupSetId = 0;
  unsigned int m_timeFrom = 0;
  unsigned int m_timeTo = 0;
  unsigned int m_appTypeId = 0;
  unsigned int m_instanceId = 0;
  int m_precedence = 0;
  std::unique_ptr<EvRstTask> m_inner;
};

// Asks the media prediction service (platform/effects, family
// RemoteService, operation "apiRawMediaPredictionV5_9", target "client
// <id>") to predict the media of TASK's restore in MODE for application
// APPID.  0 when the service answered 0; otherwise non-zero (-1 when
// nothing answered).  RET is accepted as callers pass it (null).
int apiRawMediaPredictionV5_9(EvRestoreTask* task, int mode, unsigned long appId, EvRestoreReturn* ret);
