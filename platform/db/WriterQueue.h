// Inside of the data-access layer: the queue of the process's own writers on
// the main file, which hands the one write turn over in arrival order.
//
// SQLite lets one connection write at a time; the others wait in its busy
// handler, which sleeps and tries again.  That wait is not fair: under load a
// writer may lose every try to writers that came after it until its busy
// time-out ends ("database is locked").  So the layer queues the process's
// own writers here first: a thread takes the turn before its outermost
// transaction begins (BEGIN IMMEDIATE) and hands it on once that transaction
// has ended, or takes it for one write statement run outside a transaction.
// SQLite's busy time-out then only ever waits for writers of other processes.
//
// A wait is bounded by the busy time-out too, counted from the last time the
// turn moved: a writer far back in a queue that moves waits as long as it
// takes, while a turn that is not handed on for a whole time-out (a
// transaction its thread leaves open) makes the writers behind it fail as
// SQLite's own lock would, never wait for ever.
//
// The order is counted, not timed: every take draws a ticket in arrival
// order, and each grant counts the writers still waiting that drew an
// earlier ticket than the one served (overtaken(): none while the queue is
// fair), so a test proves the order whatever the machine's speed.
//
// Thread-safety: every member may be called from any thread.  A turn is
// handed on by the thread that took it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace mm::db::detail {

class WriterQueue {
 public:
  explicit WriterQueue(int timeoutMs) : m_timeoutMs(timeoutMs) {}
  WriterQueue(const WriterQueue&) = delete;
  WriterQueue& operator=(const WriterQueue&) = delete;

  int timeoutMs() const { return m_timeoutMs; }
  // Waits until the turn is the caller's: true once it is; false, out of
  // the queue again, when the turn did not move for a whole time-out.
  bool take();
  // Hands the turn to the writer that has waited longest, or frees it.
  // REQUIRES: the caller holds the turn.
  void handOn();
  // The writers waiting now (for tests).
  size_t waiting();
  // The turns taken (each take, granted or not), the turns handed to a
  // waiting writer, and the waiting writers passed over by a grant (a writer
  // served before one that asked earlier), since the queue was made (for
  // tests).
  uint64_t taken();
  uint64_t handedToWaiters();
  uint64_t overtaken();

 private:
  struct Waiter {
    std::condition_variable woken;
    uint64_t ticket = 0;
    bool granted = false;
  };

  // Counts the writers of the queue that asked before TICKET, which is
  // being served now.  REQUIRES: m_mutex held.
  void countOvertaken(uint64_t ticket);

  const int m_timeoutMs;
  std::mutex m_mutex;
  bool m_held = false;
  uint64_t m_moves = 0;  // turns handed on so far
  uint64_t m_tickets = 0;  // takes asked so far: the next ticket
  uint64_t m_handedToWaiters = 0;
  uint64_t m_overtaken = 0;
  std::deque<Waiter*> m_queue;  // in arrival order; each lives on its waiting thread's stack
};

}  // namespace mm::db::detail
