// FXCriticalSection on Boost's interprocess recursive mutex.
#include "platform/sys/FXCriticalSection.h"

#include <boost/interprocess/sync/interprocess_recursive_mutex.hpp>

// Owner and depth change only while the mutex is held, so heldByThisThread can answer without
// taking it.
FXCriticalSection::FXCriticalSection() : m_mutex(std::make_unique<boost::interprocess::interprocess_recursive_mutex>()) {}

FXCriticalSection::~FXCriticalSection() = default;

void FXCriticalSection::Lock() {
  m_mutex->lock();
  ++m_depth;
  m_owner.store(std::this_thread::get_id());
}

void FXCriticalSection::Unlock() {
  // Cleared before the unlock, since a later store could wipe the next holder's id.
  if (--m_depth == 0) m_owner.store(std::thread::id());
  m_mutex->unlock();
}

bool FXCriticalSection::heldByThisThread() const { return m_owner.load() == std::this_thread::get_id(); }
