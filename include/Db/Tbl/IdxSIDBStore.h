// Binding of the table IdxSIDBStore: one deduplication store (deduplication
// database) per row, with its name, index cache, access path, host, sizes,
// times, state and flags.  IdxSIDBStore_t is also the store record the
// store data-access class fills and writes, so its layout is fixed.
#pragma once

#include "Db/TableFamily.h"

// Sets out the columns of a deduplication store row in the order that the shared record relies on.
// The row names its place through IdxCacheId, IdxAccessPathId and ClientId, and archCopySIDBStore
// points back at it through SIDBStoreId, so a store with id 15 is found from every link row that
// holds 15. A new column in the middle would shift the fields after it, for code that reads the
// record as well as for code that writes it.
#define MM_FAMILY_IdxSIDBStore(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("IdxSIDBStore", "1.44.2.10")                                               \
  COL(SIDBStoreId, i)                                                              \
  COL(SIDBStoreName, uN<1025>)                                                     \
  COL(SIDBStoreAliasName, uN<1025>)                                                \
  COL(DomionId, i)                                                                 \
  COL(IdxCacheId, i)                                                               \
  COL(IdxAccessPathId, i)                                                          \
  COL(ClientId, i)                                                                 \
  COL(FirstBackupTime, x)                                                          \
  COL(MinObjSizeKB, b)                                                             \
  COL(oldestEligibleObjArchiveTime, x)                                             \
  COL(SignatureType, i)                                                            \
  COL(flags, i)                                                                    \
  COL(TotalDataSizeBytes, b)                                                       \
  COL(InstancedDataSizeBytes, b)                                                   \
  COL(Status, i)                                                                   \
  COL(LastAccessTime, i)                                                           \
  COL(CreatedTime, i)                                                              \
  COL(SealedTime, i)                                                               \
  COL(origYDSIDBStoreId, i)                                                        \
  COL(Version, i)                                                                  \
  COL(SIDBSnapPath, sN<1025>)                                                      \
  COL(LastSnapTime, i)                                                             \
  COL(LastRecoveryTime, i)                                                         \
  COL(SealedReason, i)                                                             \
  COL(SIDBSiloedTime, i)                                                           \
  COL(SIDBSiloStatus, i)                                                           \
  COL(SIDBSiloJobId, b)                                                            \
  COL(SubStoreCount, i)                                                            \
  COL(MaxAllowedConnections, i)                                                    \
  COL(MaxNumOfAFsInSecFile, i)                                                     \
  COL(LastDDBVerificationTime, b)                                                  \
  COL(LastDataVerificationTime, b)                                                 \
  COL(DedupFactor, i)                                                              \
  COL(AppTypeGroupId, i)                                                           \
  COL(ExtendedFlags, b)                                                            \
  COL(FullReason, i)                                                               \
  COL(FullTime, x)                                                                 \
  COL(SIDBGroupId, i)                                                              \
  COL(LastQuickDDBVerificationTime, b)                                             \
  KEY(SIDBStoreId)                                                                 \
  IDENTITY(SIDBStoreId)

// The time columns do not share one type: FirstBackupTime, oldestEligibleObjArchiveTime and
// FullTime use x, CreatedTime, SealedTime and LastAccessTime use i, and the verification times use
// b. Check the type in the list before comparing or copying one into another. The same holds for
// flags, which is i, and ExtendedFlags, which is b. No foreign key is declared here, so the cache,
// path and client ids are not described as references. TotalDataSizeBytes and
// InstancedDataSizeBytes also occur in archCopySIDBStore, where they belong to one link between a
// copy and a store, so the two tables' figures describe different things.
MM_TABLE_FAMILY(IdxSIDBStore)
