// Binding of the procedure MMGetMediaAgentsForScaleoutConfiguration: the
// media agents that a scale-out configuration can use, one row each (id,
// name, number of disks, display name).  Inputs: the Domion id and the
// user's id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMediaAgentsForScaleoutConfiguration(PROC, COL, IN)  \
  PROC("MMGetMediaAgentsForScaleoutConfiguration", "00d:0000000000000000") \
  COL(o_MediaAgentId, i)                                                   \
  COL(o_MediaAgentName, sN<511>)                                           \
  COL(o_NumberOfDisks, i)                                                  \
  COL(o_MediaAgentDisplayName, sN<511>)                                    \
  IN(domionId, i)                                                          \
  IN(userId, i)

MM_PROC_FAMILY(MMGetMediaAgentsForScaleoutConfiguration)
