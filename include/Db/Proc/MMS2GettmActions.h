// Binding of the procedure MMS2GettmActions: the media movement actions, one
// row each, with their policy, in-transit, source and destination locations,
// user, current container, state and recall.  Input: a policy id, 0 for the
// actions of every policy.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GettmActions(PROC, COL, IN)  \
  PROC("MMS2GettmActions", "00010012029000030000") \
  COL(o_ActionId, i)                               \
  COL(o_PolicyId, i)                               \
  COL(o_PolicyJobType, i)                          \
  COL(o_ActionFlag, i)                             \
  COL(o_InTransitId, i)                            \
  COL(o_inTransitName, uN<1021>)                   \
  COL(o_StartTIme, i)                              \
  COL(o_ActionJobId, b)                            \
  COL(o_PolicyName, uN<1021>)                      \
  COL(o_PolicyFlag, i)                             \
  COL(o_PolicyDescript, uN<1021>)                  \
  COL(o_SourceId, i)                               \
  COL(o_SrcLocType, i)                             \
  COL(o_SrcExportLocType, i)                       \
  COL(o_SrcLocId, i)                               \
  COL(o_SrcLocName, uN<1021>)                      \
  COL(o_DestinationId, i)                          \
  COL(o_DestLocType, i)                            \
  COL(o_DestExportLocType, i)                      \
  COL(o_DestLocId, i)                              \
  COL(o_DestLocName, uN<1021>)                     \
  COL(o_UserId, i)                                 \
  COL(o_UserName, sN<256>)                         \
  COL(o_curMediaContainerId, i)                    \
  COL(o_curMediaContainerName, uN<1021>)           \
  COL(o_ActionState, i)                            \
  COL(o_ActionType, i)                             \
  COL(o_RecallExpireTime, i)                       \
  COL(o_RecallReason, uN<1021>)                    \
  IN(policyId, i)

MM_PROC_FAMILY(MMS2GettmActions)
