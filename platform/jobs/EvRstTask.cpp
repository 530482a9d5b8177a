// EvRstTask: the kept copy precedence.
#include "platform/jobs/EvRstTask.h"

int EvRstTask::setArchGroupSynchronousCopyPrecedence(int precedence, void*) {
  m_precedence = precedence;
  return 0;
}
