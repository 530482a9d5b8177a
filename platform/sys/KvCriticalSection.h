// KvCriticalSection: the platform's process-wide lock object.  enter(true)
// waits until the holder on another thread leaves; enter(false) takes it
// only when it is free.  Not recursive: a thread that holds it must not
// enter it again.
//
// Thread-safety: every member may be called from any thread; leave() only
// by the thread that entered.
#pragma once

#include <mutex>

class KvCriticalSection {
 public:
  // Cannot fail: the lock needs no allocation.
  KvCriticalSection();
  KvCriticalSection(const KvCriticalSection&) = delete;
  KvCriticalSection& operator=(const KvCriticalSection&) = delete;

  // True when the lock is held by the caller on return.
  bool enter(bool wait);
  // REQUIRES: the caller holds the lock.
  void leave();

 private:
  std::mutex m_mutex;
};
