// The index configuration switch, read once per process.
#include "gui_server/utilities/utilitiesIndexConfig.h"

#include <atomic>

#include "platform/hostinfo/KVPlatformInfo.h"

namespace {

// -1 before the first read, then 1 (on) or 0 (off).  Two first calls on
// different threads may both read the registry; both store the same value.
std::atomic<int> g_newIndexConfiguration{-1};

int readSwitch() {
  KVPlatformInfo info;
  unsigned long value = 1;
  // getNumber leaves VALUE alone when the value is absent (or not a number).
  info.getNumber("Centore", "nUseNewIdxConfiguration", &value);
  return value != 0 ? 1 : 0;
}

}  // namespace

bool isMA11OrLater(int releaseId) {
  int on = g_newIndexConfiguration.load(std::memory_order_acquire);
  if (on < 0) {
    on = readSwitch();
    g_newIndexConfiguration.store(on, std::memory_order_release);
  }
  return releaseId > 15 && on == 1;
}

void resetIndexConfigurationSwitchForTest() { g_newIndexConfiguration.store(-1, std::memory_order_release); }
