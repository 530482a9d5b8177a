// The runs of a corpus request that a fault may break (FaultedRun.h).
#include "oracles/FaultedRun.h"

#include <cstring>

#include "gui_server/frame/RequestCommitPoints.h"
#include "platform/effects/CallRoles.h"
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

const char* tableOfRecord(const char* what) {
  if (std::strcmp(what, "audit record") == 0) return "AuditTrail";
  if (std::strcmp(what, "alert") == 0) return "Alerts";
  return "Events";
}

// The hooks of one run: the change record at each commit point, the
// records written at once, the outside calls (and the throw from one, or
// its failure).
class RunHooks {
 public:
  RunHooks(const mm::oracle::ChangeWatch& watch, FaultedRun& out, int throwAt, int failAt)
      : watch_(watch), out_(out) {
    mm::db::fault::setCommitPointHook(
        [](void* self, const mm::db::fault::CommitPoint& point) { static_cast<RunHooks*>(self)->commitPoint(point); },
        this);
    mm::db::fault::setAtOnceRecordHook(
        [](void* self, const char* what, long long rowId) {
          static_cast<RunHooks*>(self)->out_.atOnce.emplace(tableOfRecord(what), rowId);
        },
        this);
    mm::effects::watchCallsForTest([this, throwAt, failAt](const mm::effects::Origin& origin) {
      // The commit before the call (if the request had written) is named
      // after it.
      if (callPending_) {
        out_.commitPoints.back().name = "call " + std::string(mm::effects::familyName(origin.family)) + "." +
                                        origin.operation;
        callPending_ = false;
      }
      out_.callsInform.push_back(mm::effects::onlyInforms(origin));
      if (++out_.outsideCalls == throwAt) throw OutsideCallThrew();
      if (out_.outsideCalls == failAt) throw mm::effects::FailedByTestWatch();
    });
  }
  ~RunHooks() {
    mm::effects::watchCallsForTest(nullptr);
    mm::db::fault::setAtOnceRecordHook(nullptr, nullptr);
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
    } else if (const mm::request::ListedCommitPoint* listed =
                   mm::request::listedCommitPoint(point.file, point.function)) {
      seen.name = "point " + std::string(listed->function);
    } else {
      seen.name = "unlisted " + std::string(point.function);
      out_.unlistedCommits.push_back(std::string(point.function) + " in " + point.file);
    }
    std::string error;
    seen.changes = watch_.changes(error);
    if (!error.empty() && out_.error.empty()) out_.error = "at a commit point: " + error;
    out_.commitPoints.push_back(std::move(seen));
  }

  const mm::oracle::ChangeWatch& watch_;
  FaultedRun& out_;
  bool callPending_ = false;  // the last commit point waits for the name of its outside call
};

}  // namespace

std::string RunFault::describe() const {
  switch (kind) {
    case Kind::None: return "no fault";
    case Kind::Fail: return std::string("failing ") + faultName(on) + " " + std::to_string(nth);
    case Kind::Throw: break;
    case Kind::FailCall: return "failing outside call " + std::to_string(nth);
  }
  return "throwing from outside call " + std::to_string(nth);
}

FaultedRun runWithFault(const CorpusRequest& request, const RunFault& fault) {
  FaultedRun out;
  const std::string db = restoredDatabase(request);
  out.db = db;
  {
    const mm::oracle::ChangeWatch watch(db);
    {
      const RunHooks hooks(watch, out, fault.kind == RunFault::Kind::Throw ? fault.nth : 0,
                           fault.kind == RunFault::Kind::FailCall ? fault.nth : 0);
      if (fault.kind == RunFault::Kind::Fail) mm::db::fault::failNth(fault.on, fault.nth);
      out.run = runRequest(request, request.user, db);
      if (fault.kind == RunFault::Kind::Fail) out.reached = !mm::db::fault::faultPending(fault.on);
      mm::db::fault::clearFaults();
    }
    out.wrote = watch.anyWrite();
    std::string error;
    out.changes = watch.changes(error);
    if (!error.empty() && out.error.empty()) out.error = error;
  }
  return out;
}

}  // namespace mm::test
