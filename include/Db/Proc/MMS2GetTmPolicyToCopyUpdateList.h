// Binding of the procedure MMS2GetTmPolicyToCopyUpdateList: turns the copy
// entries of a media movement policy, given as the XML text of a policy-to-
// copy list, into policy-to-copy rows.  Inputs: the user whose rights leave
// copies out (1: none is left out) and the list's text.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetTmPolicyToCopyUpdateList(PROC, COL, IN)  \
  PROC("MMS2GetTmPolicyToCopyUpdateList", "00d:0000000000000000") \
  COL(o_policyId, i)                                              \
  COL(o_archGroupId, i)                                           \
  COL(o_copyId, i)                                                \
  IN(userId, i)                                                   \
  IN(copyListXml, s)

MM_PROC_FAMILY(MMS2GetTmPolicyToCopyUpdateList)
