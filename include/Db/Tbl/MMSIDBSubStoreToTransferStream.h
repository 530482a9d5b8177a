// Binding of the table MMSIDBSubStoreToTransferStream: links a substore to
// the transfer stream of the job that moves it; ddbJobStatus is 0 while that
// job runs.  The table has neither key nor identity, so rows come back in
// the order the database keeps them.  SIDBStoreID and ReserverString are
// the database's own spellings.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMSIDBSubStoreToTransferStream(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMSIDBSubStoreToTransferStream", "1.4.74.4")                                                \
  COL(SubStoreId, i)                                                                                 \
  COL(DomionId, i)                                                                                   \
  COL(JobId, b)                                                                                      \
  COL(TransferStreamId, i)                                                                           \
  COL(TargetMAClientId, i)                                                                           \
  COL(TargetStorePath, sN<1025>)                                                                     \
  COL(ReserveField1, i)                                                                              \
  COL(ReserveField2, i)                                                                              \
  COL(ReserverString, sN<2049>)                                                                      \
  COL(SIDBStoreID, i)                                                                                \
  COL(ddbJobStatus, i)                                                                               \
  COL(ddbOperationString, sN<1025>)                                                                  \
  COL(Flags, i)                                                                                      \
  FOREIGN_KEY(TransferStreamId, MMDataTransferStreams, TransferStreamId)                             \
  FOREIGN_KEY(TargetMAClientId, MMHost, ClientId)

MM_TABLE_FAMILY(MMSIDBSubStoreToTransferStream)
