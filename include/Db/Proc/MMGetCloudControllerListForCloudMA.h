// Binding of the procedure MMGetCloudControllerListForCloudMA: the clients
// that can act as cloud controller of a media agent, one row each (id and
// name, in name order): every virtual client with proxies of which the media
// agent is not one; none when the host is no media agent.  Inputs: the media
// agent's client id, 11, the requesting user's id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetCloudControllerListForCloudMA(PROC, COL, IN)  \
  PROC("MMGetCloudControllerListForCloudMA", "00010001000200060000") \
  COL(o_CloudControllerClientId, i)                                  \
  COL(o_CloudControllerClientName, sN<2049>)                         \
  IN(clientId, i)                                                    \
  IN(second, i)                                                      \
  IN(userId, i)

MM_PROC_FAMILY(MMGetCloudControllerListForCloudMA)
