// KvCriticalSection over std::mutex.
#include "platform/sys/KvCriticalSection.h"

// Wraps a mutex so that callers choose between blocking and a single attempt; every successful
// enter needs one leave.
KvCriticalSection::KvCriticalSection() = default;

bool KvCriticalSection::enter(bool wait) {
  if (!wait) return m_mutex.try_lock();
  m_mutex.lock();
  return true;
}

void KvCriticalSection::leave() { m_mutex.unlock(); }
