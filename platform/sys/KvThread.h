// KvThread: the platform's thread facts.  Only the calling thread's id is
// offered here.
//
// Thread-safety: every member may be called from any thread.
#pragma once

class KvThread {
 public:
  KvThread() = delete;

  // The kernel's id of the calling thread (unique among the live threads of
  // the host, stable for the thread's life).
  static unsigned long getCurrentThreadID();
};
