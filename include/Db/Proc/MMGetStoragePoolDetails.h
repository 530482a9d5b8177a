// Binding of the procedure MMGetStoragePoolDetails: the nodes of a scale-out
// storage pool, one row each (the node's device path, space, deduplication
// stores and status), with the pool's own settings repeated on every row.
// Inputs: a locale id and the name of the client group of the pool's nodes.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetStoragePoolDetails(PROC, COL, IN)  \
  PROC("MMGetStoragePoolDetails", "00010001000200170000") \
  COL(o_MediaAgentId, i)                                  \
  COL(o_MediaAgentName, sN<511>)                          \
  COL(o_DevicePathOnNode, sN<1025>)                       \
  COL(o_Capacity, b)                                      \
  COL(o_FreeSpace, b)                                     \
  COL(o_IsDDB, i)                                         \
  COL(o_DDBStoreList, sN<256>)                            \
  COL(o_Status, i)                                        \
  COL(o_LibOfflineReason, i)                              \
  COL(o_MPOfflineReason, i)                               \
  COL(o_MAOfflineReason, i)                               \
  COL(o_MAConfiguredInStoragePool, i)                     \
  COL(o_SharedDevicePath, sN<1025>)                       \
  COL(o_LibraryId, i)                                     \
  COL(o_MountPathId, i)                                   \
  COL(o_DisperseFactor, i)                                \
  COL(o_RedundancyFactor, i)                              \
  COL(o_ReplicationFactor, i)                             \
  COL(o_TotalControllers, i)                              \
  COL(o_OnlineControllers, i)                             \
  COL(o_RetentionDays, i)                                 \
  COL(o_RetentionCycles, i)                               \
  COL(o_nodesPerBlock, i)                                 \
  COL(o_statusCode, i)                                    \
  COL(o_blockNum, i)                                      \
  COL(o_MAHostName, sN<511>)                              \
  COL(o_DeviceId, i)                                      \
  COL(o_MAAttribute, i)                                   \
  IN(localeId, i)                                         \
  IN(clientGroupName, n)

MM_PROC_FAMILY(MMGetStoragePoolDetails)
