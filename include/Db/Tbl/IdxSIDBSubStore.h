// Binding of the table IdxSIDBSubStore: one substore (partition) of a
// deduplication store per row.  The domain column is spelled domionId here,
// DomionId in the store table.  IdxSIDBSubStore_t is also the substore
// record the substore data-access class fills and writes, so its layout is
// fixed.
#pragma once

#include "Db/TableFamily.h"

// The table is described once as a list that takes its six actions as macro parameters, so each
// expansion can make something different from the same columns, for example fields in one and
// names in another. The order of the COL entries sets the field order of the record, so a column
// inserted in the middle shifts the ones after it. Time columns come in two kinds: FirstBackupTime
// has code x, while LastAccessTime, CreatedTime, SealedTime, LastSnapTime and CorruptionTime have
// code i, so a value can't be moved between the two kinds without conversion. LastSnapJobId is b,
// the code jobId has in JMJobInfo.
#define MM_FAMILY_IdxSIDBSubStore(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("IdxSIDBSubStore", "1.17.2.9")                                                \
  COL(SIDBStoreId, i)                                                                 \
  COL(SubStoreId, i)                                                                  \
  COL(domionId, i)                                                                    \
  COL(GroupNumber, i)                                                                 \
  COL(IdxCacheId, i)                                                                  \
  COL(IdxAccessPathId, i)                                                             \
  COL(ClientId, i)                                                                    \
  COL(FirstBackupTime, x)                                                             \
  COL(flags, i)                                                                       \
  COL(TotalDataSizeBytes, b)                                                          \
  COL(InstancedDataSizeBytes, b)                                                      \
  COL(Status, i)                                                                      \
  COL(LastAccessTime, i)                                                              \
  COL(CreatedTime, i)                                                                 \
  COL(SealedTime, i)                                                                  \
  COL(Version, i)                                                                     \
  COL(SIDBSnapPath, sN<1025>)                                                         \
  COL(LastSnapTime, i)                                                                \
  COL(origSubStoreId, i)                                                              \
  COL(ReconLevel, i)                                                                  \
  COL(LastSnapJobId, b)                                                               \
  COL(DDBBackupCTGUID, sN<81>)                                                        \
  COL(PrimaryId, b)                                                                   \
  COL(MemDbTimeStamp, i)                                                              \
  COL(CorruptionTime, i)                                                              \
  COL(ZeroRefBatchSeq, b)                                                             \
  COL(StartLogSequence, sN<129>)                                                      \
  COL(EndLogSequence, sN<129>)                                                        \
  COL(SnapLogSequence, sN<129>)                                                       \
  COL(MaxNumOfAFsInSecFile, i)                                                        \
  COL(ExtendedFlags, b)                                                               \
  COL(DDBSubClientId, i)                                                              \
  COL(PageSize, i)                                                                    \
  KEY(SIDBStoreId)                                                                    \
  KEY(SubStoreId)                                                                     \
  IDENTITY(SubStoreId)                                                                \
  FOREIGN_KEY(SIDBStoreId, IdxSIDBStore, SIDBStoreId)

// The argument is the bare table name, the same word that ends MM_FAMILY_IdxSIDBSubStore, so a
// rename has to change both together. The line stands below the list because a macro must be
// defined by the point where its expansion is needed. The row carries two KEY columns: SIDBStoreId
// points to the store in IdxSIDBStore, and SubStoreId is the identity, whose number the database
// hands out on insert. Code that adds a substore therefore supplies the store id and learns the
// substore id afterwards.
MM_TABLE_FAMILY(IdxSIDBSubStore)
