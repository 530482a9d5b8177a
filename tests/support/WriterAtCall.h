// Another writer that commits while a request has let others in: at the
// request's CALL-th outside call (platform/effects' watchCallsForTest; the
// request holds no write turn then, having committed before the call) or,
// counted with them in the order they come, at a named commit point of its
// own (platform/db/FaultHook.h's commit point hook, right after the commit),
// the statements are run and committed on a thread of their own, with that
// thread's own connection, as another request of the host would.  So a test
// shows what a request does after that point with the state another writer
// left there: a right taken away, a row moved on.
//
//   mm::test::WriterAtCall revoke(1, {"DELETE FROM SecEntityRights WHERE PrincipalId = 1"});
//   mm::test::WriterAtCall moved(2, {"UPDATE ..."}, mm::test::WriterAtCall::At::CallsAndCommitPoints);
//   ... the request ...
//   EXPECT_TRUE(revoke.committed());
//
// Thread-safety: construct and destroy on the thread that serves the
// request; one at a time (the watch and the hook are process-wide; a test
// that uses the commit point hook otherwise uses At::Calls).  Not copyable.
#pragma once

#include <string>
#include <vector>

namespace mm::test {

class WriterAtCall {
 public:
  // Which points of the request count.
  enum class At {
    Calls,                 // its outside calls
    CallsAndCommitPoints,  // its outside calls and its named commit points
  };

  // Watches the points AT of the requests made from now on; at the
  // POINT-th (1-based) runs STATEMENTS on the main file, each of which must
  // run (a statement that fails is reported to GoogleTest).
  WriterAtCall(int point, std::vector<std::string> statements, At at = At::Calls);
  // Stops watching.
  ~WriterAtCall();
  WriterAtCall(const WriterAtCall&) = delete;
  WriterAtCall& operator=(const WriterAtCall&) = delete;

  // The points seen so far, and whether the statements were run.
  int calls() const { return points_; }
  bool committed() const { return committed_; }

 private:
  // One more point: the statements run at the POINT-th.
  void reached();

  int point_;
  std::vector<std::string> statements_;
  At at_;
  int points_ = 0;
  bool committed_ = false;
};

}  // namespace mm::test
