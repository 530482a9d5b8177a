// KvThreadPool: a fixed set of worker threads of one owner that run work
// items (a function with its argument) in the order they were handed, and
// the waits for them.
//
// Each item runs on one worker; the pool never copies or frees an
// argument: it must stay valid until waitForAllThreads has returned (or the
// pool is destroyed).  An item runs with the requesting user of the thread
// that handed it (RequestingUser.h): its outside calls name the request's
// user.  Destruction waits for every handed item, running or
// queued, then joins the workers: an owner's data outlives its items.
//
// Thread-safety: doWork and waitForAllThreads are called by the owner's
// thread; the items run on the workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sys/RequestingUser.h"

class KvThreadPool {
 public:
  using Work = void* (*)(void*);

  KvThreadPool() = default;
  ~KvThreadPool();
  KvThreadPool(const KvThreadPool&) = delete;
  KvThreadPool& operator=(const KvThreadPool&) = delete;

  // Starts MAXTHREADS workers named NAME in log lines.  QUEUELIMIT bounds the
  // items waiting for a worker (0xFFFFFFFF: no bound); MINTHREADS and FLAGS
  // are accepted as callers pass them (the set of workers is fixed).  False
  // when the pool already runs, MAXTHREADS is below 1, or a thread cannot be
  // started (those started are stopped again).
  bool initThreadPool(const char* name, unsigned long queueLimit, int minThreads, int maxThreads, int flags);

  // Hands WORK(ARGUMENT) to the next free worker.  The item's number (0,
  // 1, ...) when it was taken; -1 when the pool does not run, its queue is
  // full, or the calling thread's request may hand over no more work (it was
  // stopped: RequestingUser.h, handOver).
  int doWork(Work work, void* argument);

  // Returns once no handed item is queued or running; TIMEOUTSECONDS below
  // 0 waits without limit, else at most that long (false when items were
  // left).  The three flags are accepted as callers pass them.
  bool waitForAllThreads(bool, bool, bool, int timeoutSeconds);

  // The number of workers started.
  size_t threadCount() const { return m_workers.size(); }

 private:
  void run();
  void stop();

  std::string m_name;
  unsigned long m_queueLimit = 0;
  std::vector<std::thread> m_workers;
  std::mutex m_mutex;
  std::condition_variable m_ready;  // an item was queued, or the pool stops
  std::condition_variable m_idle;   // an item ended
  struct Item {
    Work work;
    void* argument;
    mm::sys::HandedOver handed;  // the requesting user and link of the thread that handed it
  };
  std::deque<Item> m_queue;
  size_t m_running = 0;
  int m_handed = 0;
  bool m_stopping = false;
};
