// Binding of the procedure MMEnableRansomwareOnMA: switches a media agent's
// ransomware protection on (1) or off (0), stored as its client property
// "RansomwareProtection" ("1" or "0"); no result column and no row (the
// fetch gives 100).  Inputs: the media agent's client id, the switch, 1.
// Callers run it on their transaction.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMEnableRansomwareOnMA(PROC, COL, IN)  \
  PROC("MMEnableRansomwareOnMA", "00d:0000000000000000") \
  IN(clientId, i)                                        \
  IN(enable, i)                                          \
  IN(third, i)

MM_PROC_FAMILY(MMEnableRansomwareOnMA)
