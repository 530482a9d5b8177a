// KVMMreserveMount: mounts, unmounts and reservations of media in drives
// (unloading, cleaning, label reads, stamping).  Members are added by the
// handlers that call them.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMreserveMount : public KVMMbase {
 public:
  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMreserveMount(int) {}
};
