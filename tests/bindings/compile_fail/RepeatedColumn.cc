// A family with one column name given twice, differing only in case: the
// family's definition must not compile (see ../extra.cmake).
#include "Db/TableFamily.h"

#define MM_FAMILY_RepeatedColumn(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("RepeatedColumn", "1.0.0.1")                                                \
  COL(ClientId, i)                                                                  \
  COL(clientID, i)

MM_TABLE_FAMILY(RepeatedColumn)

#include "Db/TableFamilyDefine.h"

MM_DEFINE_TABLE_FAMILY(RepeatedColumn)
