// The platform's clock, with the test's replacement.
#include "platform/sys/WallClock.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<mm::sys::ClockFunction> g_replacement{nullptr};

}  // namespace

namespace mm::sys {

long long nowSeconds() {
  if (ClockFunction fn = g_replacement.load()) return fn();
  return static_cast<long long>(std::time(nullptr));
}

ClockFunction setClockForTest(ClockFunction fn) { return g_replacement.exchange(fn); }

}  // namespace mm::sys
