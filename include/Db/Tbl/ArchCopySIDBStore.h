// Binding of the table archCopySIDBStore: links a storage policy copy to a
// deduplication store it writes to.  The class name (and the row
// descriptor's table name) is ArchCopySIDBStore; the database object is
// archCopySIDBStore.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_ArchCopySIDBStore(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("archCopySIDBStore", "1.3.52.1")                                                \
  COL(CopyId, i)                                                                        \
  COL(SIDBStoreId, i)                                                                   \
  COL(DomionId, i)                                                                      \
  COL(flags, i)                                                                         \
  COL(TotalDataSizeBytes, b)                                                            \
  COL(InstancedDataSizeBytes, b)                                                        \
  KEY(CopyId)                                                                           \
  KEY(SIDBStoreId)                                                                      \
  KEY(DomionId)                                                                         \
  FOREIGN_KEY(CopyId, archGroupCopy, id)                                                \
  FOREIGN_KEY(SIDBStoreId, IdxSIDBStore, SIDBStoreId)

MM_TABLE_FAMILY(ArchCopySIDBStore)
