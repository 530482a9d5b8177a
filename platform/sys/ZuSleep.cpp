// The platform's sleep, with the test's replacement.
#include "platform/sys/ZuSleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Null selects the real sleep; atomic because a test may swap the function while other threads
// call the sleep.
std::atomic<mm::sys::SleepFunction> g_replacement{nullptr};

}  // namespace

void ZUSLEEP_InTeRnAl(unsigned long milliseconds) {
  // Loaded once into fn, so a swap to null after the check cannot turn the call into one through
  // null.
  if (mm::sys::SleepFunction fn = g_replacement.load()) {
    fn(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace mm::sys {

SleepFunction setSleepForTest(SleepFunction fn) { return g_replacement.exchange(fn); }

}  // namespace mm::sys
