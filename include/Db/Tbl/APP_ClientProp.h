// Binding of the table APP_ClientProp: one named property of a client per row.
// The table has no key columns; rows are told apart by the identity column id.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_APP_ClientProp(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("APP_ClientProp", "1.11.278.10")                                             \
  COL(id, i)                                                                         \
  COL(componentNameId, i)                                                            \
  COL(attrName, sN<2049>)                                                            \
  COL(attrType, i)                                                                   \
  COL(attrVal, sN<2049>)                                                             \
  COL(created, x)                                                                    \
  COL(modified, x)                                                                   \
  COL(ydpId, i)                                                                      \
  IDENTITY(id)                                                                       \
  FOREIGN_KEY(componentNameId, APP_Client, id)

MM_TABLE_FAMILY(APP_ClientProp)
