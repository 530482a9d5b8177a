// Binding of the table HMRuleSchema: one kind of media movement rule
// criterion per row, its type and a description of what it selects.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_HMRuleSchema(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("HMRuleSchema", "1.11.294.2")                                             \
  COL(SchemaId, i)                                                                \
  COL(Type, i)                                                                    \
  COL(Descript, sN<65>)                                                           \
  KEY(SchemaId)                                                                   \
  IDENTITY(SchemaId)

MM_TABLE_FAMILY(HMRuleSchema)
