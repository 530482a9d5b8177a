// Another process that takes a database's write lock while a request makes
// one of its outside calls and holds it past the busy time-out (host
// setting "DbBusyTimeoutMs", kept short by the test) until the object
// goes: the request's next turn cannot begin, which stops a request that
// was granted rights (platform/db/RequestGrants.h), and neither can the
// turns of what its failure handling writes.
//
//   mm::test::WriteLockAtCall lock(db.path(), "updateicl");
//   ... the request ...
//   EXPECT_TRUE(lock.taken());
//
// Held only through the request's next turn (Hold::NextTurn), the lock is
// let go once that turn's begin answered: the turn fails and stops the
// request, and its later turns (its failure handling's) begin.
//
// Thread-safety: construct and destroy on the thread that serves the
// request; one at a time (the call watch is process-wide).  Not copyable.
#pragma once

#include <optional>
#include <string>

#include "support/WriteLockHolder.h"

namespace mm::test {

class WriteLockAtCall {
 public:
  enum class Hold {
    ToTheEnd,  // until the object goes
    NextTurn,  // until the begin of the request's next write turn answered
  };
  // Takes PATH's write lock at the first outside call of OPERATION, held
  // as HOLD says.
  WriteLockAtCall(std::string path, std::string operation, Hold hold = Hold::ToTheEnd);
  // Stops watching and gives the lock back.
  ~WriteLockAtCall();
  WriteLockAtCall(const WriteLockAtCall&) = delete;
  WriteLockAtCall& operator=(const WriteLockAtCall&) = delete;

  // The lock was taken at the call.
  bool taken() const { return taken_; }

 private:
  std::string path_;
  std::string operation_;
  Hold hold_;
  std::optional<WriteLockHolder> lock_;
  bool taken_ = false;
};

}  // namespace mm::test
