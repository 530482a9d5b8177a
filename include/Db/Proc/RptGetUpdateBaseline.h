// Binding of the procedure RptGetUpdateBaseline: a client's software update
// baseline, one row per installed package of the client: its node and the
// node's display name, the package (application type) id and name, the
// baseline status bits and the service-pack and update differences from the
// baseline (heap texts, NULL when none).  Input: the client id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_RptGetUpdateBaseline(PROC, COL, IN)  \
  PROC("RptGetUpdateBaseline", "00010008003600050000") \
  COL(o_node, sN<511>)                                 \
  COL(o_appTypeId, i)                                  \
  COL(o_appTypeName, sN<256>)                          \
  COL(o_status, i)                                     \
  COL(o_baselineDeltaSP, s)                            \
  COL(o_baselineDeltaUpdate, s)                        \
  COL(o_nodeDisplayName, sN<511>)                      \
  IN(clientId, i)

MM_PROC_FAMILY(RptGetUpdateBaseline)
