// Binding of the table APP_Domion: the administrative domains, each with its parent
// domain, addresses, account and the GUID of its central server.
#pragma once

#include "Db/TableFamily.h"

// Lists the columns, key and parent link of APP_Domion once, as calls to macros that the caller
// passes in, so one list can feed several expansions. The list produces nothing by itself; the
// MM_TABLE_FAMILY line after it puts it to use. The foreign key points back into the same table: a
// row with id 7 and parentId 3 is a child of the row whose id is 3. The id column is both key and
// identity, so it tells rows apart and is also what parentId refers to.
#define MM_FAMILY_APP_Domion(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("APP_Domion", "1.20.278.3")                                              \
  COL(id, i)                                                                     \
  COL(number, i)                                                                 \
  COL(clientId, i)                                                               \
  COL(parentId, i)                                                               \
  COL(aliasName, sN<513>)                                                        \
  COL(flags, i)                                                                  \
  COL(refTime, x)                                                                \
  COL(userName, sN<513>)                                                         \
  COL(userPassword, sN<2049>)                                                    \
  COL(smtpServer, sN<513>)                                                       \
  COL(timeZone, sN<2049>)                                                        \
  COL(ipAddress, sN<51>)                                                         \
  COL(modified, x)                                                               \
  COL(ydOpMode, i)                                                               \
  COL(drIpAddress, sN<51>)                                                       \
  COL(encNumber, sN<513>)                                                        \
  COL(ctGUID, sN<81>)                                                            \
  COL(type, i)                                                                   \
  KEY(id)                                                                        \
  IDENTITY(id)                                                                   \
  FOREIGN_KEY(parentId, APP_Domion, id)

// The argument is the same word that ends the name of the list macro above, so a rename has to
// change both together.
MM_TABLE_FAMILY(APP_Domion)
