// One run of a corpus request (RequestCorpus.h) that a fault may break, with
// what the run changed at each of its commit points and at its end: the
// request's own user, on its database put back as built, through mmhost's
// entry, watched by the change record (fuzz/oracles/ChangeRecord.h).
//
// The fault is one of the test hook's (platform/db/FaultHook.h: the N-th
// statement on the main file, commit, or platform-file write from the start
// of the run fails, or the N-th statement that writes rows of the main file
// is aborted as a constraint or trigger would abort it), one of the N-th
// outside call's (platform/effects): a throw from its answer, the call failed
// as one that could not be made, answered with a failure code, or answered by
// nothing ("not reachable"), or the N-th begin of a write turn of the main
// file (FaultHook.h's turn-begin hook, on any thread of the run) meeting the
// write lock that a connection of the test's own takes there and holds past
// the run's busy time-out (kTurnLockBusyTimeoutMs), letting it go once that
// begin answered.  A commit point is a commit of the request
// transaction (platform/db/RequestTran.h) before an outside call or at a
// named commit point, and the end of the request's wait for its workers
// (which commit on connections of their own); the commit of the request's
// end is none, and is noted apart.  Each outside call is noted with its role in the oracles' own list
// (OutsideCallRoles.h).
//
// Thread-safety: one thread; the hooks are process-wide, so nothing else
// may run requests meanwhile.  REQUIRES: mm::oracle::installChangeHook()
// ran before the first run.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "gui_server/frame/RequestCommitPoints.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "platform/db/FaultHook.h"

namespace mm::test {

// What breaks a run.
struct RunFault {
  enum class Kind {
    None,
    Fail,           // the N-th step of kind `on` fails
    Throw,          // the N-th outside call's answer throws
    FailCall,       // the N-th outside call fails as one that could not be made
    AnswerFailure,  // the N-th outside call is answered with a failure code
    Unanswered,     // nothing answers the N-th outside call
    LockAtTurn,     // the write lock held past the busy time-out at the N-th turn's begin
  };
  Kind kind = Kind::None;
  mm::db::fault::FaultOn on = mm::db::fault::FaultOn::Statement;  // for Fail
  int nth = 0;                                                      // 1-based
  // LockAtTurn: the turns in a row whose begin meets the lock (the N-th and
  // those after it), the lock let go once the last of them answered.
  int turns = 1;
  // "failing statement 3", "throwing from outside call 1", "failing outside
  // call 2", "answering outside call 2 with a failure code", "leaving outside
  // call 2 unanswered", "holding the write lock past the busy time-out at
  // the begin of turn 2" (", and of turn 3"), "no fault".
  std::string describe() const;
  // True for a fault of an outside call that its caller sees as the call's
  // failure (FailCall, AnswerFailure, Unanswered).
  bool failsCall() const { return kind == Kind::FailCall || kind == Kind::AnswerFailure || kind == Kind::Unanswered; }
};

// The busy time-out of a run whose write lock is held at a turn's begin
// (LockAtTurn): a few tens of milliseconds, the lock's holder letting it go
// once that begin answered.
inline constexpr int kTurnLockBusyTimeoutMs = 40;

// The output of a call answered with a failure code (failureCode,
// OutsideCallRoles.h).
inline constexpr const char* kFailureOutput = "refused by the whole-or-nothing oracle";

// One commit point of a run and what the request had changed by then.
struct SeenCommitPoint {
  // "call Family.operation" (the outside call it was committed for),
  // "point Class::function" (a named commit point of
  // gui_server/frame/RequestCommitPoints.h) or "workers done" (the request's
  // wait for its workers ended: what they committed on connections of their
  // own stays).
  std::string name;
  const mm::request::ListedCommitPoint* listed = nullptr;  // a named commit point's row
  std::vector<mm::oracle::RowChange> changes;
};

// One outside call a run made (a refused one is none).
struct SeenCall {
  std::string name;  // "Family.operation", with " [purpose]" when one is named
  CallRole role = CallRole::Acts;
  // Made while the run's database fault (a failed statement, commit or
  // platform-file write, an aborted write) was armed and had not fired yet.
  bool beforeDatabaseFault = false;
  // The id of its row of PlatformRequests; 0 when none was written (its
  // record failed, or its answer threw).  Found by where the row stands
  // among the calls, not by counting rows: a call without a row shifts no
  // other call's row onto it.
  int64_t row = 0;
  // Its failure is only logged (OutsideCallRoles.h, failureLogged).
  bool failureLogged = false;
};

struct FaultedRun {
  CorpusRun run;
  bool reached = true;  // false: the run ended before the fault could fire (LockAtTurn: the lock was not taken)
  bool wrote = false;   // any row of either file was written, even one undone later
  std::vector<SeenCall> calls;  // in order
  std::vector<mm::oracle::RowChange> changes;  // at the end of the run
  std::vector<SeenCommitPoint> commitPoints;   // in order
  bool endCommitted = false;                   // the request's end committed writes of its own
  std::set<RecordKey> atOnce;  // the records written at once (a refusal's alert, a failure's record)
  // Commits that were neither an outside call's nor a listed commit point.
  std::vector<std::string> unlistedCommits;
  std::vector<std::string> turnLockErrors;  // LockAtTurn: why the test's connection could not take the lock
  std::string db;     // the main file the run wrote, as the run left it until the next run
  std::string error;  // the change record could not be read back
};

// Runs REQUEST once as its own user with FAULT.
FaultedRun runWithFault(const CorpusRequest& request, const RunFault& fault);

}  // namespace mm::test
