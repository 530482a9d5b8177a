// Binding of the table APP_Platform: the software platforms installed on a client,
// one row per client and platform type, with the installation folder.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_APP_Platform(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("APP_Platform", "1.4.304.2")                                               \
  COL(clientId, i)                                                                 \
  COL(platformType, i)                                                             \
  COL(install_dir, sN<511>)                                                        \
  COL(refTime, x)                                                                  \
  KEY(clientId)                                                                    \
  KEY(platformType)                                                                \
  FOREIGN_KEY(clientId, APP_Client, id)

MM_TABLE_FAMILY(APP_Platform)
