// Binding of the table MMSDSStoragePool: one scale-out storage pool per row.  The
// scale-out pool data-access class fills MMSDSStoragePool_t directly, so its
// fields keep this order and these widths.
#pragma once

#include "Db/TableFamily.h"

// Describes the scale-out pool row as a list of macro calls for MM_TABLE_FAMILY to expand. Each
// pool refers to one library through LibraryId, its single registered foreign key; GDSPId is
// carried as a plain number with no link declared.
#define MM_FAMILY_MMSDSStoragePool(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMSDSStoragePool", "1.1.2.6")                                                 \
  COL(StoragePoolId, i)                                                                \
  COL(StoragePoolName, sN<1025>)                                                       \
  COL(LibraryId, i)                                                                    \
  COL(GDSPId, i)                                                                       \
  COL(DisperseFactor, i)                                                               \
  COL(RedundancyFactor, i)                                                             \
  COL(NodesPerBlock, i)                                                                \
  COL(StoragePoolEnabled, i)                                                           \
  COL(NetworkInformation, s)                                                           \
  COL(Metadata, s)                                                                     \
  COL(StoragePoolStatus, i)                                                            \
  COL(Flags, b)                                                                        \
  KEY(StoragePoolId)                                                                   \
  IDENTITY(StoragePoolId)                                                              \
  FOREIGN_KEY(LibraryId, MMLibrary, LibraryId)

// Flags is typed b here, whereas the Flags column of MMPowerMgmtHost is i, so do not pass this
// value through a variable chosen for the other table. StoragePoolName has a declared size,
// sN<1025>, while NetworkInformation and Metadata are typed s and declare none.
MM_TABLE_FAMILY(MMSDSStoragePool)
