// Binding of the procedure MMS2getMasterPoolListForLib: the master drive
// pools of a library with their state and number of media agents.  Inputs:
// media agent client id (0 restricts nothing), library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2getMasterPoolListForLib(PROC, COL, IN)  \
  PROC("MMS2getMasterPoolListForLib", "00010002029400020000") \
  COL(o_masterPoolId, i)                                      \
  COL(o_masterPoolName, uN<1021>)                             \
  COL(o_masterPoolSoftState, i)                               \
  COL(o_masterPoolEnabled, i)                                 \
  COL(o_numHosts, i)                                          \
  IN(mediaAgentClientId, i)                                   \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2getMasterPoolListForLib)
