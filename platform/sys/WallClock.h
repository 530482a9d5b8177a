// The current time of the platform, in seconds since the epoch, which the
// handlers that compare stored times with now read.  A test puts a function
// of its own in its place, so that a comparison with now is exact.
//
// Thread-safety: every function may be called from any thread.
#pragma once

namespace mm::sys {

using ClockFunction = long long (*)();

// The current time (or the test's function's).
long long nowSeconds();

// Tests only: every later nowSeconds, on any thread, calls FN instead of
// reading the clock (null: read the clock again).  Returns the function it
// replaces.
ClockFunction setClockForTest(ClockFunction fn);

}  // namespace mm::sys
