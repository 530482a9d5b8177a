// A reader's lock on a database file the process may not write, taken as
// SQLite's own readers take theirs (its SHARED lock: a read lock on the
// shared byte range, over a read lock of the pending byte), on an open file
// description of its own (an OFD lock: closing it drops no lock of the
// process's SQLite connections to the file, and theirs do not drop it).
//
// While it is held no writer of any process can take the file's EXCLUSIVE
// lock: a WAL-mode database's last connection then neither copies its log
// into the file nor removes the -wal and -shm beside it, a rollback-journal
// database is not written, and its mode does not change.  Writers that
// append to the log go on.
//
// Thread-safety: an object belongs to one thread at a time.  Ownership: it
// owns its file descriptor, closed (and the lock dropped) at its end.
#pragma once

#include <string>

namespace mm::db {

class ReaderLock {
 public:
  ReaderLock() = default;
  ~ReaderLock();
  ReaderLock(ReaderLock&& other) noexcept;
  ReaderLock& operator=(ReaderLock&& other) noexcept;
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;

  // Takes the lock on PATH, waiting up to WAITMS while a writer holds the
  // pending byte or the whole range (a connection that closes the file's
  // last connection, a commit of a rollback-journal database).  False with
  // the reason in *error (when given): the file cannot be opened, or the
  // wait ran out.
  bool take(const std::string& path, int waitMs, std::string* error);
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};

}  // namespace mm::db
