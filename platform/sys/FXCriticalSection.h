// FXCriticalSection: a process-wide recursive lock (Boost interprocess
// recursive mutex) that records its owning thread.
//
// Thread-safety: Lock/Unlock may be called from any thread; the thread that
// holds the lock may take it again and must release it as often.
// Not copyable.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

namespace boost::interprocess {
class interprocess_recursive_mutex;
}

class FXCriticalSection {
 public:
  FXCriticalSection();
  ~FXCriticalSection();
  FXCriticalSection(const FXCriticalSection&) = delete;
  FXCriticalSection& operator=(const FXCriticalSection&) = delete;

  void Lock();
  // REQUIRES: the calling thread holds the lock.
  void Unlock();
  // True when the calling thread holds the lock.
  bool heldByThisThread() const;

 private:
  std::unique_ptr<boost::interprocess::interprocess_recursive_mutex> m_mutex;
  std::atomic<std::thread::id> m_owner{};
  int m_depth = 0;  // changed only by the owning thread
};
