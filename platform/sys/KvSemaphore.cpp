// Counting semaphore on a mutex and a condition variable.
#include "platform/sys/KvSemaphore.h"

// Keeps the count under one mutex: takers lower it, and release raises it and signals the
// condition that wait sleeps on.
KvSemaphore::KvSemaphore(int count) : count_(count) {}

void KvSemaphore::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  available_.wait(lock, [this] { return count_ > 0; });
  --count_;
}

bool KvSemaphore::tryWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == 0) return false;
  --count_;
  return true;
}

void KvSemaphore::release(int count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    count_ += count;
  }
  if (count == 1) {
    available_.notify_one();
  } else {
    // From a count of 0, release(3) wakes all of five waiters; at most three pass the predicate,
    // the others sleep again.
    available_.notify_all();
  }
}
