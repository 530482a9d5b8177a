// The queue of the process's writers on the main file.
#include "platform/db/WriterQueue.h"

#include <algorithm>
#include <chrono>

namespace mm::db::detail {

bool WriterQueue::take() {
  std::unique_lock<std::mutex> lock(m_mutex);
  const uint64_t ticket = m_tickets++;
  if (!m_held && m_queue.empty()) {
    countOvertaken(ticket);
    m_held = true;
    return true;
  }
  Waiter me;
  me.ticket = ticket;
  m_queue.push_back(&me);
  for (uint64_t seen = m_moves;; seen = m_moves) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (me.woken.wait_until(lock, deadline, [&me] { return me.granted; })) return true;
    if (m_moves == seen) break;  // nobody was served for a whole time-out
  }
  m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &me));
  return false;
}

void WriterQueue::handOn() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_moves;
  if (m_queue.empty()) {
    m_held = false;
    return;
  }
  // The turn passes straight to the first waiter (M_HELD stays set), so a
  // writer arriving meanwhile queues behind it.  Woken under the lock: once
  // the lock is free, the waiter may return and its Waiter be gone.
  Waiter* next = m_queue.front();
  m_queue.pop_front();
  countOvertaken(next->ticket);
  ++m_handedToWaiters;
  next->granted = true;
  next->woken.notify_one();
}

size_t WriterQueue::waiting() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue.size();
}

uint64_t WriterQueue::taken() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_tickets;
}

uint64_t WriterQueue::handedToWaiters() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_handedToWaiters;
}

uint64_t WriterQueue::overtaken() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_overtaken;
}

void WriterQueue::countOvertaken(uint64_t ticket) {
  // The queue holds a few threads at most; counting them all (not trusting
  // its front to be the oldest) keeps the count independent of how the
  // next writer is chosen.
  for (const Waiter* waiter : m_queue)
    if (waiter->ticket < ticket) ++m_overtaken;
}

}  // namespace mm::db::detail
