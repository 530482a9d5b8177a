// Binding of the table APP_ClientGroup: one client group per row.  The table
// has no key columns; rows are told apart by the identity column id.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_APP_ClientGroup(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("APP_ClientGroup", "1.12.2.4")                                               \
  COL(id, i)                                                                         \
  COL(name, sN<1025>)                                                                \
  COL(description, s)                                                                \
  COL(flag, i)                                                                       \
  COL(status, i)                                                                     \
  COL(userId, i)                                                                     \
  COL(refTime, x)                                                                    \
  COL(modified, x)                                                                   \
  COL(fwPorts, sN<511>)                                                              \
  COL(origYDId, i)                                                                   \
  COL(GUID, sN<65>)                                                                  \
  IDENTITY(id)

MM_TABLE_FAMILY(APP_ClientGroup)
