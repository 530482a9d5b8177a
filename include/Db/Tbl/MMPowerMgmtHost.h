// Binding of the table MMPowerMgmtHost: the power-management state of a media
// agent that runs as a cloud virtual machine, one row per media agent.  Written
// whole through setValues, which gives the row buffer its own copy of
// FailureReason.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMPowerMgmtHost(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMPowerMgmtHost", "1.1.2.7")                                                 \
  COL(HostId, i)                                                                      \
  COL(isEnabled, i)                                                                   \
  COL(LastPowerMgmtUpdateTime, b)                                                     \
  COL(ControllerNode, i)                                                              \
  COL(PowerStatus, i)                                                                 \
  COL(Flags, i)                                                                       \
  COL(NoPowerOff, i)                                                                  \
  COL(LastAccessTime, b)                                                              \
  COL(UseCountForIndexServer, i)                                                      \
  COL(FailedPowerOperation, i)                                                        \
  COL(FailureReason, s)                                                               \
  COL(ClientGroupId, i)                                                               \
  COL(PowerStateTransitTime, b)                                                       \
  KEY(HostId)                                                                         \
  FOREIGN_KEY(HostId, MMHost, ClientId)                                               \
  SET_VALUES()

MM_TABLE_FAMILY(MMPowerMgmtHost)
