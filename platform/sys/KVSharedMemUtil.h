// KVSharedMemUtil: System V shared memory segments private to the process's
// user.
//
// Segments are created with mode 0600.  An existing segment is attached only
// when the system reports our user as its owner and creator, its mode is
// exactly 0600, and it is at least as large as asked, so a segment planted
// under a guessed key by another user is never read or written.
//
// Error numbers (the "error" out-arguments): 0 none, kErrorAlreadyExists when
// a segment for the key exists, kErrorNotTrusted (EACCES) when an existing segment
// fails the checks above, otherwise the system's errno.
//
// Thread-safety: one object per thread.  The object remembers the handle of
// the segment it last created or attached; it does not own the segments
// (they outlive it until deleteSharedMemory removes them).
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

class KVSharedMemUtil {
 public:
  static constexpr int kErrorAlreadyExists = 183;
  static constexpr int kErrorNotTrusted = EACCES;

  KVSharedMemUtil() = default;
  virtual ~KVSharedMemUtil() = default;
  KVSharedMemUtil(const KVSharedMemUtil&) = delete;
  KVSharedMemUtil& operator=(const KVSharedMemUtil&) = delete;

  // Creates and attaches a new segment of SIZE bytes for KEY; sets HANDLE.
  // Null with ERROR set when it cannot (kErrorAlreadyExists when one exists).
  void* createSharedMemory(key_t key, int& handle, std::size_t size, int& error);

  // Attaches the existing segment for KEY when it passes the checks; the
  // handle is then lastHandle().  Null with ERROR set otherwise.
  // MINSIZE: the least size the segment must have.
  void* getSharedMemory(key_t key, int& error, std::size_t minSize = 1);

  // Detaches POINTER (when not null) and removes segment HANDLE.  False with
  // ERROR set when either step fails.
  bool deleteSharedMemory(void* pointer, int& error, int handle);

  // Handle of the segment last created or attached by this object, or -1.
  int lastHandle() const { return lastHandle_; }

 private:
  int lastHandle_ = -1;
};
