// KVMMlcpInfo: the library controllers (a row of MMLibraryController each):
// enabling one, handing control from one to another and resetting one.
// Each call asks the library hardware through platform/effects (family
// LibraryHardware: recorded, answered from configuration, "not reachable"
// when nothing answers); nothing here pretends that a controller moved.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMlcpInfo : public KVMMbase {
 public:
  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMlcpInfo(int);

  // Enables (ENABLED non-zero) or disables the controller.  Once the
  // hardware has answered, LibraryControllerEnabled of its row is set to 1
  // or 0 (on the thread's open transaction when there is one); a controller
  // without a row fails ("no row changed").
  int setLcpEnabled(int enabled, int libraryControllerId);
  // Hands control of the library from controller FROMID to controller TOID.
  int switchControl(int fromId, int toId);
  // Resets the controller.
  int resetController(int libraryControllerId);
};
