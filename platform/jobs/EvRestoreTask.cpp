// EvRestoreTask: the restore's values, and its media prediction as a
// recorded request.
#include "platform/jobs/EvRestoreTask.h"

#include <string>

#include "platform/effects/Effects.h"

// Collects a restore's scope, time range and copy precedence and sends them as name=value words in
// one prediction request. The inner EvRstTask is made by the first setTaskParameters and reused by
// later ones. The prediction reads the outer task's fields; the sequence number and the inner task
// take no part in it.
void EvRestoreTask::setTaskParameters(long long sequence, int, int, int, unsigned int domainId, unsigned int clientId,
                                      unsigned int backupSetId, int, unsigned int timeFrom, unsigned int timeTo,
                                      unsigned int appTypeId, unsigned int instanceId, int, int) {
  m_sequence = sequence;
  m_domainId = domainId;
  m_clientId = clientId;
  m_backupSetId = backupSetId;
  m_timeFrom = timeFrom;
  m_timeTo = timeTo;
  m_appTypeId = appTypeId;
  m_instanceId = instanceId;
  if (!m_inner) m_inner = std::make_unique<EvRstTask>();
  // Hands over a precedence set before the inner task existed, so the two setters may come in
  // either order. With 3 set first, a new inner task would otherwise keep its default 0.
  m_inner->setArchGroupSynchronousCopyPrecedence(m_precedence, nullptr);
}

void EvRestoreTask::setArchGroupCopyPrecedence(int precedence) {
  m_precedence = precedence;
  if (m_inner) m_inner->setArchGroupSynchronousCopyPrecedence(precedence, nullptr);
}

int apiRawMediaPredictionV5_9(EvRestoreTask* task, int mode, unsigned long appId, EvRestoreReturn*) {
  if (task == nullptr) return -1;
  // Takes an unsigned value, so the int fields copyPrecedence and mode are formatted separately
  // below: -1 passed through here would print as a huge number.
  auto word = [](const char* name, unsigned long long value) { return std::string(name) + "=" + std::to_string(value); };
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, "apiRawMediaPredictionV5_9",
                          "client " + std::to_string(task->clientId()), ""},
      {word("domainId", task->domainId()), word("clientId", task->clientId()), word("appTypeId", task->appTypeId()),
       word("instanceId", task->instanceId()), word("backupSetId", task->backupSetId()),
       "copyPrecedence=" + std::to_string(task->copyPrecedence()), word("timeFrom", task->timeFrom()),
       word("timeTo", task->timeTo()), "mode=" + std::to_string(mode), word("appId", appId)});
  if (!answer.reached()) return -1;
  return answer.code;
}
