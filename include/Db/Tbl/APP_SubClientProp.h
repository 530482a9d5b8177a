// Binding of the table APP_SubClientProp: one named attribute of an application
// (sub-client) per row.
#pragma once

#include "Db/TableFamily.h"

// Describes the rows of APP_SubClientProp as a list of macro calls, which MM_TABLE_FAMILY then
// takes up under the same name. Many rows can share a componentNameId, because the key is id
// alone: attributes 21 and 22 may both belong to application 5. The layout is close to that of
// APP_ClientProp, but the two are not interchangeable.
#define MM_FAMILY_APP_SubClientProp(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("APP_SubClientProp", "1.17.278.10.8.1")                                          \
  COL(id, i)                                                                             \
  COL(componentNameId, i)                                                                \
  COL(attrName, sN<2049>)                                                                \
  COL(attrType, i)                                                                       \
  COL(attrVal, s)                                                                        \
  COL(created, x)                                                                        \
  COL(modified, x)                                                                       \
  COL(ccpId, i)                                                                          \
  KEY(id)                                                                                \
  IDENTITY(id)                                                                           \
  FOREIGN_KEY(componentNameId, APP_Application, id)

// Here attrVal is s, while APP_ClientProp has sN<2049>.
MM_TABLE_FAMILY(APP_SubClientProp)
