// The process's platform focus.
#include "platform/hostinfo/KVPI_Focus.h"

#include <atomic>

namespace {
// Keeps the process's focus in one atomic, starting at the host's own instance; setFocus checks
// before storing, so getFocus returns only accepted instances.
std::atomic<int> g_focus{KVPI_Focus::kThisInstance};
}  // namespace

int KVPI_Focus::getFocus() { return g_focus.load(std::memory_order_acquire); }

bool KVPI_Focus::setFocus(int instance) {
  if (!isInstance(instance)) return false;
  g_focus.store(instance, std::memory_order_release);
  return true;
}
