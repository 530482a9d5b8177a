// The binding layer's semaphore: a thin owner of one platform semaphore.
// KVDBRowBase::s_semColumnVec, of count 1, is the process-wide lock around
// the one-time registration of every row-descriptor class.
//
// Thread-safety: wait() and release() may be called from any thread.
// Ownership: owns its KvSemaphore; not copyable.
#pragma once

class KvSemaphore;

class KVSimpleDBSem {
 public:
  // REQUIRES: count >= 0.
  explicit KVSimpleDBSem(int count);
  ~KVSimpleDBSem();
  KVSimpleDBSem(const KVSimpleDBSem&) = delete;
  KVSimpleDBSem& operator=(const KVSimpleDBSem&) = delete;

  // Blocks while the count is 0, then takes one.
  void wait();
  // Gives back exactly one, whatever the argument says.
  void release(int count);

 private:
  KvSemaphore* m_sem;
};
