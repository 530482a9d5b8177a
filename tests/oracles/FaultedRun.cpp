// The runs of a corpus request that a fault may break (FaultedRun.h).
#include "oracles/FaultedRun.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "gui_server/frame/RequestCommitPoints.h"
#include "oracles/CommitPointNames.h"
#include "oracles/TwoWriterRun.h"
#include "platform/effects/Effects.h"
#include "platform/effects/Family.h"
#include "support/FaultSweep.h"

namespace mm::test {
namespace {

using mm::db::fault::FaultOn;

// What is thrown from the answer of an outside call.
struct OutsideCallThrew : std::runtime_error {
  OutsideCallThrew() : std::runtime_error("the outside call threw") {}
};

// The platform file's table of the recorded outside calls.
constexpr const char* kCallsTable = "PlatformRequests";

const char* tableOfRecord(const char* what) {
  if (std::strcmp(what, "audit record") == 0) return "AuditTrail";
  if (std::strcmp(what, "alert") == 0) return "Alerts";
  return "Events";
}

// The hooks of one run: the change record at each commit point, the
// records written at once, the outside calls (and the fault of one).
class RunHooks {
 public:
  // Each call's bound (see callRows) goes to BOUNDS.
  RunHooks(const mm::oracle::ChangeWatch& watch, FaultedRun& out, const RunFault& fault, std::vector<int64_t>& bounds)
      : watch_(watch), out_(out), bounds_(bounds) {
    mm::db::fault::setCommitPointHook(
        [](void* self, const mm::db::fault::CommitPoint& point) { static_cast<RunHooks*>(self)->commitPoint(point); },
        this);
    mm::db::fault::setWorkersAwaitedHook([](void* self) { static_cast<RunHooks*>(self)->workersDone(); }, this);
    mm::db::fault::setAtOnceRecordHook(
        [](void* self, const char* what, long long rowId) {
          static_cast<RunHooks*>(self)->out_.atOnce.emplace(tableOfRecord(what), rowId);
        },
        this);
    const bool callFault = fault.failsCall() || fault.kind == RunFault::Kind::Throw;
    const RunFault::Kind kind = fault.kind;
    const size_t at = callFault ? static_cast<size_t>(fault.nth) : 0;
    const std::optional<FaultOn> databaseFault =
        fault.kind == RunFault::Kind::Fail ? std::optional<FaultOn>(fault.on) : std::nullopt;
    mm::effects::watchCallsForTest([this, kind, at, databaseFault](const mm::effects::Origin& origin) {
      const std::string name = std::string(mm::effects::familyName(origin.family)) + "." + origin.operation;
      // The commit before the call (if the request had written) is named
      // after it.
      if (callPending_) {
        out_.commitPoints.back().name = "call " + name;
        callPending_ = false;
      }
      out_.calls.push_back({origin.purpose.empty() ? name : name + " [" + origin.purpose + "]", callRole(origin),
                            databaseFault && mm::db::fault::faultPending(*databaseFault), 0, failureLogged(origin)});
      bounds_.push_back(watch_.highestInserted(mm::oracle::DbFileKind::Platform, kCallsTable));
      if (out_.calls.size() != at) return;
      switch (kind) {
        case RunFault::Kind::Throw: throw OutsideCallThrew();
        case RunFault::Kind::FailCall: throw mm::effects::FailedByTestWatch();
        case RunFault::Kind::AnswerFailure:
          throw mm::effects::AnsweredByTestWatch{mm::effects::Outcome::Answered, failureCode(origin.family),
                                                 kFailureOutput};
        case RunFault::Kind::Unanswered: throw mm::effects::AnsweredByTestWatch{};
        case RunFault::Kind::None:
        case RunFault::Kind::Fail:
        case RunFault::Kind::LockAtTurn: break;
      }
    });
  }
  ~RunHooks() {
    mm::effects::watchCallsForTest(nullptr);
    mm::db::fault::setAtOnceRecordHook(nullptr, nullptr);
    mm::db::fault::setWorkersAwaitedHook(nullptr, nullptr);
    mm::db::fault::setCommitPointHook(nullptr, nullptr);
  }
  RunHooks(const RunHooks&) = delete;
  RunHooks& operator=(const RunHooks&) = delete;

 private:
  void commitPoint(const mm::db::fault::CommitPoint& point) {
    using Kind = mm::db::fault::CommitPoint::Kind;
    callPending_ = false;
    if (point.kind == Kind::End) {
      out_.endCommitted = true;
      return;
    }
    SeenCommitPoint seen;
    if (point.kind == Kind::OutsideCall) {
      seen.name = "call (refused before it was made)";
      callPending_ = true;
    } else {
      seen.name = commitPointName(point);
      seen.listed = listedPoint(point);
      if (seen.listed == nullptr)
        out_.unlistedCommits.push_back(std::string(point.function) + " in " + point.file + " (\"" + point.reason +
                                       "\")");
    }
    snapshot(std::move(seen));
  }

  // The request's wait for its workers ended: what they committed on their
  // own connections stays.
  void workersDone() {
    callPending_ = false;
    snapshot(SeenCommitPoint{"workers done", nullptr, {}});
  }

  void snapshot(SeenCommitPoint seen) {
    std::string error;
    seen.changes = watch_.changes(error);
    if (!error.empty() && out_.error.empty()) out_.error = "at a commit point: " + error;
    out_.commitPoints.push_back(std::move(seen));
  }

  const mm::oracle::ChangeWatch& watch_;
  FaultedRun& out_;
  std::vector<int64_t>& bounds_;
  bool callPending_ = false;  // the last commit point waits for the name of its outside call
};

// The write lock held at the NTH begin of a write turn of the main file
// DB, on any thread of the run, past the busy time-out: taken as that turn
// asks for it, let go once its begin answered.
class TurnLock {
 public:
  TurnLock(const std::string& db, int nth, int turns, FaultedRun& out)
      : db_(db), nth_(nth), last_(nth + std::max(turns, 1) - 1), out_(out) {
    mm::db::fault::setTurnBeginHook(
        [](void* self, mm::db::fault::TurnStep step, int) { static_cast<TurnLock*>(self)->turn(step); }, this);
  }
  ~TurnLock() {
    mm::db::fault::setTurnBeginHook(nullptr, nullptr);
    lock_.letGo();
  }
  TurnLock(const TurnLock&) = delete;
  TurnLock& operator=(const TurnLock&) = delete;
  bool taken() const { return taken_; }

 private:
  // How long the test's connection waits for a lock another thread of the
  // run holds as the turn asks (a worker in its own turn).
  static constexpr int kTakeWaitMs = 2000;

  void turn(mm::db::fault::TurnStep step) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (step == mm::db::fault::TurnStep::Answered) {
      if (lock_.held() && std::this_thread::get_id() == holder_ && begun_ >= last_) lock_.letGo();
      return;
    }
    if (++begun_ != nth_) return;
    std::string error;
    if (lock_.take(db_, kTakeWaitMs, error)) {
      taken_ = true;
      holder_ = std::this_thread::get_id();
    } else {
      out_.turnLockErrors.push_back(error);
    }
  }

  const std::string db_;
  const int nth_;
  const int last_;  // the last turn whose begin meets the lock
  FaultedRun& out_;
  std::mutex mutex_;
  int begun_ = 0;
  bool taken_ = false;
  std::thread::id holder_;
  HeldWriteLock lock_;
};

// Sets each call's row among CHANGES.  BOUNDS holds, per call, the highest
// row id of the recorded calls when the call was answered: its row is then
// the next one written, and it stands at or below the next call's bound.  A
// call refused before it was made (recorded "refused") is none of the calls,
// so its row is skipped; a call whose row could not be written has none, and
// the row after it, above the next call's bound, is a later call's.
void callRows(const std::vector<mm::oracle::RowChange>& changes, const std::vector<int64_t>& bounds,
              std::vector<SeenCall>& calls) {
  std::vector<int64_t> made;
  for (const mm::oracle::RowChange& change : changes)
    if (isRecordedCall(change) && change.inserted() && mm::db::asText(*change.value("result")) != "refused")
      made.push_back(change.rowid);
  std::sort(made.begin(), made.end());
  for (size_t i = 0; i < calls.size() && i < bounds.size(); ++i) {
    const auto next = std::upper_bound(made.begin(), made.end(), bounds[i]);
    if (next != made.end() && (i + 1 == bounds.size() || *next <= bounds[i + 1])) calls[i].row = *next;
  }
}

}  // namespace

std::string RunFault::describe() const {
  const std::string call = "outside call " + std::to_string(nth);
  switch (kind) {
    case Kind::None: return "no fault";
    case Kind::Fail: return std::string("failing ") + faultName(on) + " " + std::to_string(nth);
    case Kind::Throw: break;
    case Kind::FailCall: return "failing " + call + " as one that could not be made";
    case Kind::AnswerFailure: return "answering " + call + " with a failure code";
    case Kind::Unanswered: return "leaving " + call + " unanswered (not reachable)";
    case Kind::LockAtTurn: {
      std::string text = "holding the write lock past the busy time-out at the begin of turn " + std::to_string(nth);
      for (int k = 1; k < turns; ++k) text += ", and of turn " + std::to_string(nth + k);
      return text;
    }
  }
  return "throwing from " + call;
}

FaultedRun runWithFault(const CorpusRequest& request, const RunFault& fault) {
  FaultedRun out;
  const std::string db = restoredDatabase(request);
  out.db = db;
  std::vector<int64_t> bounds;
  const bool lockAtTurn = fault.kind == RunFault::Kind::LockAtTurn;
  if (lockAtTurn && !setBusyTimeout(db, kTurnLockBusyTimeoutMs, out.error)) return out;
  {
    const mm::oracle::ChangeWatch watch(db);
    {
      const RunHooks hooks(watch, out, fault, bounds);
      std::optional<TurnLock> turnLock;
      if (lockAtTurn) turnLock.emplace(db, fault.nth, fault.turns, out);
      if (fault.kind == RunFault::Kind::Fail) mm::db::fault::failNth(fault.on, fault.nth);
      out.run = runRequest(request, request.user, db);
      if (fault.kind == RunFault::Kind::Fail) out.reached = !mm::db::fault::faultPending(fault.on);
      if (lockAtTurn) out.reached = turnLock->taken();
      mm::db::fault::clearFaults();
    }
    out.wrote = watch.anyWrite();
    std::string error;
    out.changes = watch.changes(error);
    if (!error.empty() && out.error.empty()) out.error = error;
  }
  callRows(out.changes, bounds, out.calls);
  return out;
}

}  // namespace mm::test
