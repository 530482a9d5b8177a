// Binding of the procedure MMS2GetContainersList: the media containers, one
// row each, with capacity, description, tracking id, media type, number of
// media, due-back time and deduplication store.  Input: 1 leaves out the
// containers created automatically, 0 lists all.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetContainersList(PROC, COL, IN)  \
  PROC("MMS2GetContainersList", "00010013007400020000") \
  COL(o_ContainerId, i)                                 \
  COL(o_ContainerName, uN<1021>)                        \
  COL(o_flag, i)                                        \
  COL(o_Capacity, i)                                    \
  COL(o_Description, uN<12289>)                         \
  COL(o_TrackingId, uN<1021>)                           \
  COL(o_MediaatypeId, i)                                \
  COL(o_MediaTypeName, sN<256>)                         \
  COL(o_isClaeningMedia, i)                             \
  COL(o_numSides, i)                                    \
  COL(o_numMedia, i)                                    \
  COL(o_dueBackDate, sN<256>)                           \
  COL(o_dueBackDateInt, b)                              \
  COL(o_sidbStoreId, i)                                 \
  COL(o_sidbStoreName, sN<256>)                         \
  IN(leaveOutAutomatic, i)

MM_PROC_FAMILY(MMS2GetContainersList)
