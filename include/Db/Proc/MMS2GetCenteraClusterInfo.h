// Binding of the procedure MMS2GetCenteraClusterInfo: the Centera clusters of
// a mount path, one row each, with the cluster's network address ("host" or
// "host:port"), space and friendly name.  Input: the mount path id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetCenteraClusterInfo(PROC, COL, IN)  \
  PROC("MMS2GetCenteraClusterInfo", "00010001030400020000") \
  COL(ClusterId, sN<256>)                                   \
  COL(NetHostName, sN<256>)                                 \
  COL(FreeSpace, b)                                         \
  COL(Capacity, b)                                          \
  COL(CenteraFriendlyName, sN<256>)                         \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMS2GetCenteraClusterInfo)
