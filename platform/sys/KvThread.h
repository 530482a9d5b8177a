// KvThread: the platform's thread facts and the start of a detached worker
// thread.
//
// A KvThread object only starts threads: it keeps no handle to them, and a
// started thread runs on after the object is gone.  Whoever hands a thread
// its argument decides who frees it (the thread, as a rule, once started).
//
// Thread-safety: every member may be called from any thread.
#pragma once

class KvThread {
 public:
  KvThread() = default;
  KvThread(const KvThread&) = delete;
  KvThread& operator=(const KvThread&) = delete;

  // The kernel's id of the calling thread (unique among the live threads of
  // the host, stable for the thread's life).
  static unsigned long getCurrentThreadID();

  // Starts a detached thread running FUNCTION(ARGUMENT) with the calling
  // thread's requesting user and request link (RequestingUser.h).  0 when it
  // was started; otherwise the system's error number (ECANCELED: the
  // calling thread's request may hand over no more work, it was stopped),
  // and FUNCTION is never called (ARGUMENT stays the caller's).
  int createThread(void (*function)(void*), void* argument);
};
