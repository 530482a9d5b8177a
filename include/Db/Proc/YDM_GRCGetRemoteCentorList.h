// Binding of the procedure YDM_GRCGetRemoteCentorList: the remote central
// servers known to this one, one row each (client name, network interface
// name, display name, child id).  No inputs.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_YDM_GRCGetRemoteCentorList(PROC, COL, IN)  \
  PROC("YDM_GRCGetRemoteCentorList", "00010004008800010000") \
  COL(o_YDClientName, sN<256>)                               \
  COL(o_InterfaceName, sN<256>)                              \
  COL(o_DisplayName, sN<1021>)                               \
  COL(o_ChildId, i)

MM_PROC_FAMILY(YDM_GRCGetRemoteCentorList)
