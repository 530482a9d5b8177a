// Another process that takes a database's write lock while a request makes
// one of its outside calls and holds it past the busy time-out (host
// setting "DbBusyTimeoutMs", kept short by the test): the request's next
// turn cannot begin, which stops it (platform/db/RequestGrants.h).  With
// FREED, the lock is given back at the first statement the request runs
// once it was stopped, so that what its failure handling writes (the
// put-backs the frame runs) finds the database free; without it the lock
// is held until the object goes.
//
//   mm::test::WriteLockAtCall lock(db.path(), "updateicl", true);
//   ... the request ...
//   EXPECT_TRUE(lock.taken());
//
// Thread-safety: construct and destroy on the thread that serves the
// request; one at a time (the call watch and the statement hook are
// process-wide).  Not copyable.
#pragma once

#include <optional>
#include <string>

#include "support/WriteLockHolder.h"

namespace mm::test {

class WriteLockAtCall {
 public:
  // Takes PATH's write lock at the first outside call of OPERATION.
  WriteLockAtCall(std::string path, std::string operation, bool freed);
  // Stops watching and gives the lock back.
  ~WriteLockAtCall();
  WriteLockAtCall(const WriteLockAtCall&) = delete;
  WriteLockAtCall& operator=(const WriteLockAtCall&) = delete;

  // The lock was taken at the call.
  bool taken() const { return taken_; }

 private:
  std::string path_;
  std::string operation_;
  std::optional<WriteLockHolder> lock_;
  bool taken_ = false;
};

}  // namespace mm::test
