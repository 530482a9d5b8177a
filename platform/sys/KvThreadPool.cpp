// The workers of KvThreadPool: each takes the oldest queued item, runs it
// outside the lock, with the requesting user and link it was handed with, and tells
// the waiters when it ends.  An item that throws
// ends like any other (the exception is logged and dropped): a worker never
// dies with items left to it.
#include "platform/sys/KvThreadPool.h"

#include <chrono>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/log/EvDebug.h"
#include "platform/sys/RequestingUser.h"

KvThreadPool::~KvThreadPool() {
  waitForAllThreads(true, true, true, -1);
  stop();
}

bool KvThreadPool::initThreadPool(const char* name, unsigned long queueLimit, int /*minThreads*/, int maxThreads,
                                  int /*flags*/) {
  if (!m_workers.empty() || maxThreads < 1) return false;
  m_name = name != nullptr ? name : "";
  m_queueLimit = queueLimit;
  m_stopping = false;
  try {
    for (int i = 0; i < maxThreads; ++i) m_workers.emplace_back(&KvThreadPool::run, this);
  } catch (const std::system_error& e) {
    EvDebug("KvThreadPool::initThreadPool")
        .error("Pool [%s]: a worker could not be started: %s", m_name.c_str(), e.what());
    stop();
    return false;
  }
  return true;
}

int KvThreadPool::doWork(Work work, void* argument) {
  // Asked before the lock: the request's link may read the database.
  std::optional<mm::sys::HandedOver> handed = mm::sys::handOver();
  if (!handed) {
    EvDebug("KvThreadPool::doWork").error("Pool [%s]: the request was stopped: no more work is handed over.",
                                          m_name.c_str());
    return -1;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_workers.empty() || m_stopping || m_queue.size() >= m_queueLimit) return -1;
  m_queue.push_back({work, argument, std::move(*handed)});
  m_ready.notify_one();
  return m_handed++;
}

bool KvThreadPool::waitForAllThreads(bool, bool, bool, int timeoutSeconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  auto done = [this] { return m_queue.empty() && m_running == 0; };
  if (timeoutSeconds < 0) {
    m_idle.wait(lock, done);
    return true;
  }
  return m_idle.wait_for(lock, std::chrono::seconds(timeoutSeconds), done);
}

void KvThreadPool::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_ready.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_queue.empty()) return;  // stopping, nothing left
    Item item = std::move(m_queue.front());
    m_queue.pop_front();
    ++m_running;
    lock.unlock();
    try {
      const mm::sys::HandedOverScope handed(std::move(item.handed));
      item.work(item.argument);
    } catch (const std::exception& e) {
      EvDebug("KvThreadPool::run").error("Pool [%s]: a work item failed: %s", m_name.c_str(), e.what());
    } catch (...) {
      EvDebug("KvThreadPool::run").error("Pool [%s]: a work item failed.", m_name.c_str());
    }
    lock.lock();
    --m_running;
    m_idle.notify_all();
  }
}

void KvThreadPool::stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_ready.notify_all();
  for (std::thread& worker : m_workers)
    if (worker.joinable()) worker.join();
  m_workers.clear();
}
