// The test fault hook's counters.
#include "platform/db/FaultHook.h"

#include <atomic>

#include "platform/db/HookSlot.h"

namespace {

// Counts down to injected failures and keeps the hooks tests install in the database layer.
// failNth arms one of four process-wide counters; faultFires takes one off per call and tells its
// caller when to fail, and the caller makes the failure itself. Hooks work apart from the
// counters: a setter stores one, and the matching detail function runs it, except joinHook, which
// hands the pointer back.
std::atomic<int> g_statementCountdown{0};
std::atomic<int> g_commitCountdown{0};
std::atomic<int> g_platformWriteCountdown{0};
std::atomic<int> g_constraintCountdown{0};
// Takes no context, so a single atomic pointer holds it whole; the hooks below pair a function
// with a context.
std::atomic<mm::db::fault::JoinHook> g_joinHook{nullptr};
mm::db::HookSlot<mm::db::fault::CommitHook> g_commitHook;
mm::db::HookSlot<mm::db::fault::CommitPointHook> g_commitPointHook;
mm::db::HookSlot<mm::db::fault::StatementHook> g_statementHook;
mm::db::HookSlot<mm::db::fault::WorkersAwaitedHook> g_workersHook;
mm::db::HookSlot<mm::db::fault::TurnBeginHook> g_turnBeginHook;
mm::db::HookSlot<mm::db::fault::AtOnceRecordHook> g_atOnceHook;
mm::db::HookSlot<mm::db::fault::RecordMadeHook> g_recordMadeHook;
mm::db::HookSlot<mm::db::fault::RecordStepHook> g_recordStepHook;

std::atomic<int>& counter(mm::db::fault::FaultOn on) {
  switch (on) {
    case mm::db::fault::FaultOn::Statement: return g_statementCountdown;
    case mm::db::fault::FaultOn::Commit: return g_commitCountdown;
    case mm::db::fault::FaultOn::Constraint: return g_constraintCountdown;
    case mm::db::fault::FaultOn::PlatformWrite: break;
  }
  return g_platformWriteCountdown;
}

}  // namespace

namespace mm::db::fault {

// Replaces what was left of an earlier count; zero or a negative n disarms the fault.
void failNth(FaultOn on, int n) { counter(on).store(n > 0 ? n : 0); }

// Disarms the four counters only; installed hooks stay.
void clearFaults() {
  g_statementCountdown.store(0);
  g_commitCountdown.store(0);
  g_platformWriteCountdown.store(0);
  g_constraintCountdown.store(0);
}

// Only reads the counter, so asking does not use up a count.
bool faultPending(FaultOn on) { return counter(on).load() > 0; }

void setJoinHook(JoinHook hook) { g_joinHook.store(hook); }

void setCommitHook(CommitHook hook, void* context) { g_commitHook.set(hook, context); }

void setCommitPointHook(CommitPointHook hook, void* context) { g_commitPointHook.set(hook, context); }

void setStatementHook(StatementHook hook, void* context) { g_statementHook.set(hook, context); }

void setWorkersAwaitedHook(WorkersAwaitedHook hook, void* context) { g_workersHook.set(hook, context); }

void setTurnBeginHook(TurnBeginHook hook, void* context) { g_turnBeginHook.set(hook, context); }

void setAtOnceRecordHook(AtOnceRecordHook hook, void* context) { g_atOnceHook.set(hook, context); }

void setRecordMadeHook(RecordMadeHook hook, void* context) { g_recordMadeHook.set(hook, context); }

void setRecordStepHook(RecordStepHook hook, void* context) { g_recordStepHook.set(hook, context); }

}  // namespace mm::db::fault

namespace mm::db::detail {

bool faultFires(fault::FaultOn on) {
  // A failed exchange reloads current, so each count is taken by one thread only. Armed with 2,
  // the first call takes 2 to 1 and returns false, the second takes 1 to 0 and returns true, and
  // later calls find 0 and leave it there.
  std::atomic<int>& c = counter(on);
  int current = c.load();
  while (current > 0 && !c.compare_exchange_weak(current, current - 1)) {
  }
  return current == 1;
}

// May be null, so the caller has to test it before calling.
fault::JoinHook joinHook() { return g_joinHook.load(); }

void afterOutermostCommit() { g_commitHook.call(); }

void afterCommitPoint(const fault::CommitPoint& point) { g_commitPointHook.call(point); }

void beforeStatement() { g_statementHook.call(); }

void afterWorkersAwaited() { g_workersHook.call(); }

void atTurnBegin(fault::TurnStep step, int code) { g_turnBeginHook.call(step, code); }

void afterRecordAtOnce(const char* what, long long rowId) { g_atOnceHook.call(what, rowId); }

void atRecordMade(const char* what, const std::vector<SqlValue>& values) { g_recordMadeHook.call(what, values); }

void atRecordStep(fault::RecordStep step) { g_recordStepHook.call(step); }

}  // namespace mm::db::detail
