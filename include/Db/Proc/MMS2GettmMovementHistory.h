// Binding of the procedure MMS2GettmMovementHistory: the media movement
// history entries of a time window, one row each, with their action, policy,
// state, times, locations and user.  Inputs: a policy id (0 for every
// policy), the reference time in seconds since the epoch (0 or less: now)
// and the window in minutes before it.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GettmMovementHistory(PROC, COL, IN)  \
  PROC("MMS2GettmMovementHistory", "00010007029400030000") \
  COL(o_HistoryId, i)                                      \
  COL(o_ActionId, i)                                       \
  COL(o_ActionType, i)                                     \
  COL(o_PolicyId, i)                                       \
  COL(o_PolicyName, uN<1021>)                              \
  COL(o_ActionJobId, b)                                    \
  COL(o_PolicyJobType, i)                                  \
  COL(o_State, i)                                          \
  COL(o_StartTime, i)                                      \
  COL(o_EndTime, i)                                        \
  COL(o_SourceId, i)                                       \
  COL(o_SrcLocType, i)                                     \
  COL(o_SrcLocId, i)                                       \
  COL(o_DestinationId, i)                                  \
  COL(o_DestLocType, i)                                    \
  COL(o_DestLocId, i)                                      \
  COL(o_UserId, i)                                         \
  COL(o_UserName, sN<256>)                                 \
  COL(o_IntransitId, i)                                    \
  COL(o_IntransitName, uN<1021>)                           \
  IN(policyId, i)                                          \
  IN(referenceTime, i)                                     \
  IN(windowMinutes, i)

MM_PROC_FAMILY(MMS2GettmMovementHistory)
