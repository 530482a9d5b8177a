// KVSimpleDBSem on the platform's KvSemaphore.
#include "Db/KVSimpleDBSem.h"

#include "platform/sys/KvSemaphore.h"

KVSimpleDBSem::KVSimpleDBSem(int count) : m_sem(new KvSemaphore(count)) {}

KVSimpleDBSem::~KVSimpleDBSem() {
  delete m_sem;
  m_sem = nullptr;
}

void KVSimpleDBSem::wait() { m_sem->wait(); }

// The count argument is ignored on purpose: callers pair every release with
// one wait, and a larger count would open a count-1 lock to two holders.
void KVSimpleDBSem::release(int /*count*/) { m_sem->release(1); }
