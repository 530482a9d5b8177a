// Binding of the procedure MMIsPowerManagementAllowed, read as one row:
// o_retCode 1 when power management may be switched on for the media agent
// with the given virtual client as its controller (0: settings only read);
// 0 when the media agent is itself a proxy of that virtual client; -1 when
// the host is no media agent; -2 when the virtual client has no proxy.
// Inputs: the media agent's client id, 11, the virtual client id or 0.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMIsPowerManagementAllowed(PROC, COL, IN)  \
  PROC("MMIsPowerManagementAllowed", "00d:0000000000000000") \
  COL(o_retCode, i)                                          \
  IN(hostId, i)                                              \
  IN(second, i)                                              \
  IN(virtualClientId, i)

MM_PROC_FAMILY(MMIsPowerManagementAllowed)
