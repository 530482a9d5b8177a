// The platform's counting semaphore: a count that wait() takes one from,
// blocking while it is 0, and that release() gives back.
//
// Thread-safety: every member may be called from any thread.  Ownership:
// the semaphore is not copyable; whoever creates it destroys it, and no
// thread may still wait on it then.
#pragma once

#include <condition_variable>
#include <mutex>

class KvSemaphore {
 public:
  // REQUIRES: count >= 0.
  explicit KvSemaphore(int count);
  KvSemaphore(const KvSemaphore&) = delete;
  KvSemaphore& operator=(const KvSemaphore&) = delete;

  // Blocks while the count is 0, then takes one.
  void wait();
  // Takes one without blocking; false when the count is 0.
  bool tryWait();
  // Adds COUNT to the count and wakes that many waiters.
  // REQUIRES: count >= 1.
  void release(int count);

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  int count_;
};
