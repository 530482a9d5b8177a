// Binding of the table MMConfigs: one media manager parameter per row (its
// name, integer value, bounds, category and fallback name).  The platform's
// MMConfigsDB fills MMConfigs_t directly, so its fields keep this order and
// these widths.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMConfigs(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMConfigs", "1.49.276.3")                                             \
  COL(name, sN<513>)                                                           \
  COL(value, i)                                                                \
  COL(bExposeInGUI, i)                                                         \
  COL(nType, i)                                                                \
  COL(nMin, i)                                                                 \
  COL(nMax, i)                                                                 \
  COL(nConfigSubSystemId, i)                                                   \
  COL(fallBackValueName, sN<1025>)                                             \
  KEY(name)

MM_TABLE_FAMILY(MMConfigs)
