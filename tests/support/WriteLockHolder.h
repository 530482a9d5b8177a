// The write lock of a database file held by a connection of the test's
// own, as another process would hold it: a request of the library that
// needs the lock waits for the busy time-out (host setting
// "DbBusyTimeoutMs", kept short by the test) and fails.
//
//   {
//     mm::test::WriteLockHolder lock(db.path());   // BEGIN IMMEDIATE
//     ... a writing request ...
//   }                                              // ROLLBACK
//
// Thread-safety: construct and destroy on one thread.  Not copyable.
#pragma once

#include <string>

struct sqlite3;

namespace mm::test {

class WriteLockHolder {
 public:
  // Opens PATH on a connection of its own and takes its write lock; a
  // failure is reported to GoogleTest.
  explicit WriteLockHolder(const std::string& path);
  // Gives the lock back and closes the connection.
  ~WriteLockHolder();
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace mm::test
