// The running worker count under one mutex, with a condition that wakes the
// waiters when it reaches 0.
#include "platform/sys/WorkerThreads.h"

#include <condition_variable>
#include <mutex>

namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}

std::condition_variable& none() {
  static std::condition_variable c;
  return c;
}

int count = 0;

}  // namespace

void WorkerThreads::started() {
  std::lock_guard<std::mutex> guard(lock());
  ++count;
}

void WorkerThreads::finished() {
  std::lock_guard<std::mutex> guard(lock());
  if (count > 0 && --count == 0) none().notify_all();
}

void WorkerThreads::waitForAll() {
  std::unique_lock<std::mutex> guard(lock());
  none().wait(guard, [] { return count == 0; });
}

int WorkerThreads::running() {
  std::lock_guard<std::mutex> guard(lock());
  return count;
}
