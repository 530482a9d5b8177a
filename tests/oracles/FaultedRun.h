// One run of a corpus request (RequestCorpus.h) that a fault may break, with
// what the run changed at each of its commit points and at its end: the
// request's own user, on its database put back as built, through mmhost's
// entry, watched by the change record (fuzz/oracles/ChangeRecord.h).
//
// The fault is one of the test hook's (platform/db/FaultHook.h: the N-th
// statement on the main file, commit, or platform-file write from the start
// of the run fails, or the N-th statement that writes rows of the main file
// is aborted as a constraint or trigger would abort it) or a throw from the
// answer of the N-th outside call (platform/effects), or that call failed as
// one that could not be made.  A commit point is a
// commit of the request transaction (platform/db/RequestTran.h) before an
// outside call or at a named commit point; the commit of the request's end
// is none, and is noted apart.
//
// Thread-safety: one thread; the hooks are process-wide, so nothing else
// may run requests meanwhile.  REQUIRES: mm::oracle::installChangeHook()
// ran before the first run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "platform/db/FaultHook.h"

namespace mm::test {

// What breaks a run.
struct RunFault {
  enum class Kind { None, Fail, Throw, FailCall };
  Kind kind = Kind::None;
  mm::db::fault::FaultOn on = mm::db::fault::FaultOn::Statement;  // for Fail
  int nth = 0;                                                      // 1-based
  // "failing statement 3", "throwing from outside call 1", "failing outside
  // call 2", "no fault".
  std::string describe() const;
};

// One commit point of a run and what the request had changed by then.
struct SeenCommitPoint {
  // "call Family.operation" (the outside call it was committed for) or
  // "point Class::function" (a named commit point of
  // gui_server/frame/RequestCommitPoints.h).
  std::string name;
  std::vector<mm::oracle::RowChange> changes;
};

struct FaultedRun {
  CorpusRun run;
  bool reached = true;  // false: the run ended before the fault could fire
  bool wrote = false;   // any row of either file was written, even one undone later
  int outsideCalls = 0;
  std::vector<bool> callsInform;  // per outside call, in order: it only informs (platform/effects/CallRoles.h)
  std::vector<mm::oracle::RowChange> changes;  // at the end of the run
  std::vector<SeenCommitPoint> commitPoints;   // in order
  bool endCommitted = false;                   // the request's end committed writes of its own
  std::set<RecordKey> atOnce;  // the records written at once (a refusal's alert, a failure's record)
  // Commits that were neither an outside call's nor a listed commit point.
  std::vector<std::string> unlistedCommits;
  std::string db;     // the main file the run wrote, as the run left it until the next run
  std::string error;  // the change record could not be read back
};

// Runs REQUEST once as its own user with FAULT.
FaultedRun runWithFault(const CorpusRequest& request, const RunFault& fault);

}  // namespace mm::test
