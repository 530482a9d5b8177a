// Binding of the procedure MMScaleOutUpdateHwInformationForNode: a return
// code and the stored hardware information of one scale-out node as an XML
// text of any length (null when there is none), one row.  Inputs: 2 from
// every caller, the node's host (client) id, and the empty text.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMScaleOutUpdateHwInformationForNode(PROC, COL, IN)  \
  PROC("MMScaleOutUpdateHwInformationForNode", "00d:0000000000000000") \
  COL(o_retCode, i)                                                    \
  COL(o_outXML, s)                                                     \
  IN(operation, i)                                                     \
  IN(hostId, i)                                                        \
  IN(text, s)

MM_PROC_FAMILY(MMScaleOutUpdateHwInformationForNode)
