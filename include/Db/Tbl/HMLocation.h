// Binding of the table HMLocation: one place that media move between per
// row: its kind and the id of that place in its own table (a library, or an
// export location for type 2).
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_HMLocation(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("HMLocation", "1.6.200.2")                                              \
  COL(LocationId, i)                                                            \
  COL(Type, i)                                                                  \
  COL(Value, i)                                                                 \
  KEY(LocationId)                                                               \
  IDENTITY(LocationId)

MM_TABLE_FAMILY(HMLocation)
