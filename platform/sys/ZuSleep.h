// ZUSLEEP_InTeRnAl: the platform's sleep, which handlers that wait on
// another thread's work call between their checks.  A test puts a function
// of its own in its place, so that no test waits out a real sleep.
//
// Thread-safety: every function may be called from any thread.
#pragma once

// Sleeps the calling thread for MILLISECONDS (or calls the test's function).
void ZUSLEEP_InTeRnAl(unsigned long milliseconds);

namespace mm::sys {

using SleepFunction = void (*)(unsigned long milliseconds);

// Tests only: every later ZUSLEEP_InTeRnAl, on any thread, calls FN
// instead of sleeping (null: sleep again).  Returns the function it
// replaces.
SleepFunction setSleepForTest(SleepFunction fn);

}  // namespace mm::sys
