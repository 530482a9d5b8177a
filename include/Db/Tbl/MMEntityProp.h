// Binding of the table MMEntityProp: named properties of entities, one row per
// entity, property name and domain.  The key order (EntityType, propertyName,
// EntityId, DomionId) differs from the column order.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMEntityProp(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMEntityProp", "1.2.208.3")                                               \
  COL(EntityId, i)                                                                 \
  COL(EntityType, i)                                                               \
  COL(propertyName, uN<1025>)                                                      \
  COL(propDataType, i)                                                             \
  COL(intVal, i)                                                                   \
  COL(longlongVal, b)                                                              \
  COL(stringVal, u)                                                                \
  COL(created, x)                                                                  \
  COL(modified, x)                                                                 \
  COL(DomionId, i)                                                                 \
  KEY(EntityType)                                                                  \
  KEY(propertyName)                                                                \
  KEY(EntityId)                                                                    \
  KEY(DomionId)

MM_TABLE_FAMILY(MMEntityProp)
