// Binding of the table MMConfigCategory: the configuration subsystems (categories)
// that media manager parameters belong to, one per row.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMConfigCategory(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMConfigCategory", "1.2.276.2")                                               \
  COL(nConfigSubSystemId, i)                                                           \
  COL(name, sN<513>)                                                                   \
  COL(displayString, s)                                                                \
  KEY(nConfigSubSystemId)

MM_TABLE_FAMILY(MMConfigCategory)
