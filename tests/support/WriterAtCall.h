// Another writer that commits while a request's outside call runs: at the
// request's CALL-th outside call (platform/effects' watchCallsForTest; the
// request holds no write turn then, having committed before the call) the
// statements are run and committed on a thread of their own, with that
// thread's own connection, as another request of the host would.  So a
// test shows what a request does after a call with the state another
// writer left there: a right taken away, a row moved on.
//
//   mm::test::WriterAtCall revoke(1, {"DELETE FROM SecEntityRights WHERE PrincipalId = 1"});
//   ... the request ...
//   EXPECT_TRUE(revoke.committed());
//
// Thread-safety: construct and destroy on the thread that serves the
// request; one at a time (the watch is process-wide).  Not copyable.
#pragma once

#include <string>
#include <vector>

namespace mm::test {

class WriterAtCall {
 public:
  // Watches the outside calls made from now on; at the CALL-th (1-based)
  // runs STATEMENTS on the main file, each of which must change a row (a
  // statement that fails or changes none is reported to GoogleTest).
  WriterAtCall(int call, std::vector<std::string> statements);
  // Stops watching.
  ~WriterAtCall();
  WriterAtCall(const WriterAtCall&) = delete;
  WriterAtCall& operator=(const WriterAtCall&) = delete;

  // The outside calls seen so far, and whether the statements were run.
  int calls() const { return calls_; }
  bool committed() const { return committed_; }

 private:
  int call_;
  std::vector<std::string> statements_;
  int calls_ = 0;
  bool committed_ = false;
};

}  // namespace mm::test
