// Binding of the procedure MMGetDDBHostsWithoutDDBSubClient: the media agents
// that host partitions of the stores of a domain, one row each in client id
// order; o_subClientStatusFlag is 0 when the media agent has no deduplication
// database subclient yet, 1 when it has one, and the storage policy and copy
// are those a new subclient would be assigned to (0 and 0 when none).
// Inputs: the domain (Domion) id, and a second input callers pass as 0
// (accepted, selects nothing).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDDBHostsWithoutDDBSubClient(PROC, COL, IN)  \
  PROC("MMGetDDBHostsWithoutDDBSubClient", "00010005019800060000") \
  COL(o_MAClientId, i)                                             \
  COL(o_MAClientName, sN<513>)                                     \
  COL(o_subClientStatusFlag, i)                                    \
  COL(o_archGroupIdToAssign, i)                                    \
  COL(o_copyIdToAssign, i)                                         \
  IN(domionId, i)                                                  \
  IN(second, i)

MM_PROC_FAMILY(MMGetDDBHostsWithoutDDBSubClient)
