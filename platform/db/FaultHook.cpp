// The test fault hook's counters.
#include "platform/db/FaultHook.h"

#include <atomic>

namespace {

std::atomic<int> g_statementCountdown{0};
std::atomic<int> g_commitCountdown{0};
std::atomic<mm::db::fault::JoinHook> g_joinHook{nullptr};

std::atomic<int>& counter(mm::db::fault::FaultOn on) {
  return on == mm::db::fault::FaultOn::Statement ? g_statementCountdown : g_commitCountdown;
}

}  // namespace

namespace mm::db::fault {

void failNth(FaultOn on, int n) { counter(on).store(n > 0 ? n : 0); }

void clearFaults() {
  g_statementCountdown.store(0);
  g_commitCountdown.store(0);
}

void setJoinHook(JoinHook hook) { g_joinHook.store(hook); }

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

}  // namespace mm::db::detail
