// CAutoMemory: owner of one character buffer allocated with array new.
//
// Ownership: when the owner flag is set the buffer is freed by Release() or
// the destructor; otherwise the buffer belongs to someone else and is left
// alone.  Copies are deleted (two owners would free one buffer twice).
// Thread-safety: none; one object is used by one thread.
#pragma once

#include <cstddef>

template <typename T>
class CAutoMemory {
 public:
  CAutoMemory() = default;
  // Allocates COUNT elements and owns them.
  explicit CAutoMemory(size_t count) : m_buffer(new T[count]()), m_owner(true) { m_first = m_buffer; m_third = m_first; }
  ~CAutoMemory() {
    if (m_owner) Release();
  }
  CAutoMemory(const CAutoMemory&) = delete;
  CAutoMemory& operator=(const CAutoMemory&) = delete;

  // Takes BUFFER (allocated with array new); OWNER says whether this object frees it.
  // REQUIRES: no buffer is held, or the one held is not owned.
  void attach(T* buffer, bool owner) {
    m_buffer = buffer;
    m_first = buffer;
    m_third = buffer;
    m_owner = owner;
  }
  // Frees the buffer when one is held and clears the pointers; harmless when repeated.
  void Release() {
    if (m_buffer) delete[] m_buffer;
    m_buffer = nullptr;
    m_first = nullptr;
    m_third = m_first;
  }
  T* get() const { return m_buffer; }
  bool owner() const { return m_owner; }
  void setOwner(bool owner) { m_owner = owner; }

 private:
  T* m_first = nullptr;
  T* m_buffer = nullptr;
  T* m_third = nullptr;
  bool m_owner = false;
};
