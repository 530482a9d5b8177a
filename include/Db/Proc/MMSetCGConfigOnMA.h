// Binding of the procedure MMSetCGConfigOnMA: once a media agent's cloud VM
// management is switched off, takes it out of its power management client
// group (MMPowerMgmtHost.ClientGroupId 0); exactly one row, o_errorCode 0 and
// o_errorMessage NULL.  Input: the media agent's client id.  Callers run it
// on their transaction.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMSetCGConfigOnMA(PROC, COL, IN)  \
  PROC("MMSetCGConfigOnMA", "00d:0000000000000000") \
  COL(o_errorCode, i)                               \
  COL(o_errorMessage, s)                            \
  IN(clientId, i)

MM_PROC_FAMILY(MMSetCGConfigOnMA)
