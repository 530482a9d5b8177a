// Binding of the procedure MMIsSelectedVCHasNonPowerManagedProxy, read as one
// row: o_hasNonPowerManagedProxy the number of the virtual client's proxies
// whose power is not managed (no enabled MMPowerMgmtHost row); 0 when every
// proxy is power managed or it has none.  Input: the virtual client id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMIsSelectedVCHasNonPowerManagedProxy(PROC, COL, IN)  \
  PROC("MMIsSelectedVCHasNonPowerManagedProxy", "00d:0000000000000000") \
  COL(o_hasNonPowerManagedProxy, i)                                     \
  IN(virtualClientId, i)

MM_PROC_FAMILY(MMIsSelectedVCHasNonPowerManagedProxy)
