// Binding of the table App_BrinkDriveAssociation: associations of a client with an
// entity of a given type.
#pragma once

#include "Db/TableFamily.h"

// Lists a table whose key is made of all its columns, so a row is nothing more than its own key.
// The rows (5, 1, 10) and (5, 1, 11) can stand side by side, but (5, 1, 10) can occur once. There
// is no identity column to tell rows apart.
#define MM_FAMILY_App_BrinkDriveAssociation(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("App_BrinkDriveAssociation", "1.4.2.3")                                                 \
  COL(clientId, i)                                                                              \
  COL(entityType, i)                                                                            \
  COL(entityId, i)                                                                              \
  KEY(clientId)                                                                                 \
  KEY(entityType)                                                                               \
  KEY(entityId)                                                                                 \
  FOREIGN_KEY(clientId, APP_Client, id)

// Only clientId is declared as a foreign key; entityId has to be read together with entityType.
MM_TABLE_FAMILY(App_BrinkDriveAssociation)
