// The queue of the process's writers on the main file.
#include "platform/db/WriterQueue.h"

#include <algorithm>
#include <chrono>

namespace mm::db::detail {

bool WriterQueue::take() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_held && m_queue.empty()) {
    m_held = true;
    return true;
  }
  Waiter me;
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
  next->granted = true;
  next->woken.notify_one();
}

size_t WriterQueue::waiting() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue.size();
}

}  // namespace mm::db::detail
