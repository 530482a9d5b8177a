// The count of the library's running worker threads (threads it starts for
// work that goes on after a request is answered), so that whoever must not
// go on while they run can wait for them: the EvMediaMgr object before it is
// destroyed (a host that unloads the library never leaves a thread running
// in freed code), and tests before they read what the threads wrote.
//
//   WorkerThreads::started();                     // before the thread is started
//   if (startFailed) WorkerThreads::finished();   // it will never run
//   ... the thread's last step: WorkerThreads::finished();
//   WorkerThreads::waitForAll();
//
// Thread-safety: every member may be called from any thread.
#pragma once

class WorkerThreads {
 public:
  WorkerThreads() = delete;

  // One more worker runs.
  static void started();
  // One worker is done (or never ran).
  static void finished();
  // Returns once no worker runs.
  static void waitForAll();
  // The number of workers running now.
  static int running();
};
