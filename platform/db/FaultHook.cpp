// The test fault hook's counters.
#include "platform/db/FaultHook.h"

#include <atomic>

namespace {

std::atomic<int> g_statementCountdown{0};
std::atomic<int> g_commitCountdown{0};
std::atomic<int> g_platformWriteCountdown{0};
std::atomic<int> g_constraintCountdown{0};
std::atomic<mm::db::fault::JoinHook> g_joinHook{nullptr};
std::atomic<mm::db::fault::CommitHook> g_commitHook{nullptr};
std::atomic<void*> g_commitContext{nullptr};
std::atomic<mm::db::fault::CommitPointHook> g_commitPointHook{nullptr};
std::atomic<void*> g_commitPointContext{nullptr};
std::atomic<mm::db::fault::StatementHook> g_statementHook{nullptr};
std::atomic<void*> g_statementContext{nullptr};
std::atomic<mm::db::fault::WorkersAwaitedHook> g_workersHook{nullptr};
std::atomic<void*> g_workersContext{nullptr};
std::atomic<mm::db::fault::AtOnceRecordHook> g_atOnceHook{nullptr};
std::atomic<void*> g_atOnceContext{nullptr};
std::atomic<mm::db::fault::RecordStepHook> g_recordStepHook{nullptr};
std::atomic<void*> g_recordStepContext{nullptr};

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

void failNth(FaultOn on, int n) { counter(on).store(n > 0 ? n : 0); }

void clearFaults() {
  g_statementCountdown.store(0);
  g_commitCountdown.store(0);
  g_platformWriteCountdown.store(0);
  g_constraintCountdown.store(0);
}

bool faultPending(FaultOn on) { return counter(on).load() > 0; }

void setJoinHook(JoinHook hook) { g_joinHook.store(hook); }

void setCommitHook(CommitHook hook, void* context) {
  g_commitHook.store(nullptr);
  g_commitContext.store(context);
  g_commitHook.store(hook);
}

void setCommitPointHook(CommitPointHook hook, void* context) {
  g_commitPointHook.store(nullptr);
  g_commitPointContext.store(context);
  g_commitPointHook.store(hook);
}

void setStatementHook(StatementHook hook, void* context) {
  g_statementHook.store(nullptr);
  g_statementContext.store(context);
  g_statementHook.store(hook);
}

void setWorkersAwaitedHook(WorkersAwaitedHook hook, void* context) {
  g_workersHook.store(nullptr);
  g_workersContext.store(context);
  g_workersHook.store(hook);
}

void setAtOnceRecordHook(AtOnceRecordHook hook, void* context) {
  g_atOnceHook.store(nullptr);
  g_atOnceContext.store(context);
  g_atOnceHook.store(hook);
}

void setRecordStepHook(RecordStepHook hook, void* context) {
  g_recordStepHook.store(nullptr);
  g_recordStepContext.store(context);
  g_recordStepHook.store(hook);
}

}  // namespace mm::db::fault

namespace mm::db::detail {

bool faultFires(fault::FaultOn on) {
  std::atomic<int>& c = counter(on);
  int current = c.load();
  while (current > 0 && !c.compare_exchange_weak(current, current - 1)) {
  }
  return current == 1;
}

fault::JoinHook joinHook() { return g_joinHook.load(); }

void afterOutermostCommit() {
  if (fault::CommitHook hook = g_commitHook.load()) hook(g_commitContext.load());
}

void afterCommitPoint(const fault::CommitPoint& point) {
  if (fault::CommitPointHook hook = g_commitPointHook.load()) hook(g_commitPointContext.load(), point);
}

void beforeStatement() {
  if (fault::StatementHook hook = g_statementHook.load()) hook(g_statementContext.load());
}

void afterWorkersAwaited() {
  if (fault::WorkersAwaitedHook hook = g_workersHook.load()) hook(g_workersContext.load());
}

void afterRecordAtOnce(const char* what, long long rowId) {
  if (fault::AtOnceRecordHook hook = g_atOnceHook.load()) hook(g_atOnceContext.load(), what, rowId);
}

void atRecordStep(fault::RecordStep step) {
  if (fault::RecordStepHook hook = g_recordStepHook.load()) hook(g_recordStepContext.load(), step);
}

}  // namespace mm::db::detail
