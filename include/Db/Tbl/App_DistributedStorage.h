// Binding of the table App_DistributedStorage: distributed storages by id and name.
// The table has no key columns; rows are told apart by the identity column id.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_App_DistributedStorage(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("App_DistributedStorage", "1.1.2.3")                                                 \
  COL(id, i)                                                                                 \
  COL(name, sN<511>)                                                                         \
  COL(url, s)                                                                                \
  COL(credentialId, i)                                                                       \
  COL(flags, i)                                                                              \
  COL(clusterIdentifier, sN<256>)                                                            \
  IDENTITY(id)

MM_TABLE_FAMILY(App_DistributedStorage)
