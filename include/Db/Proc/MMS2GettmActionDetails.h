// Binding of the procedure MMS2GettmActionDetails: the media of one media
// movement action (history id 0), or one history entry of it, with where
// each medium is, its container, the source and destination of its move,
// its library, export error and due-back time.  Inputs: the action id and
// the history id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GettmActionDetails(PROC, COL, IN)  \
  PROC("MMS2GettmActionDetails", "00010014021000030000") \
  COL(o_ActionId, i)                                     \
  COL(o_HistoryId, i)                                    \
  COL(o_MediaId, i)                                      \
  COL(o_MediaBarCode, sN<256>)                           \
  COL(o_ActionState, i)                                  \
  COL(o_ActionFlag, i)                                   \
  COL(o_OperationId, i)                                  \
  COL(o_OperationState, i)                               \
  COL(o_StartTime, i)                                    \
  COL(o_EndTime, i)                                      \
  COL(o_CurrentLocId, i)                                 \
  COL(o_LocationName, uN<1021>)                          \
  COL(o_LocationType, i)                                 \
  COL(o_ExportLocType, i)                                \
  COL(o_ContainerId, i)                                  \
  COL(o_ContainerName, uN<1021>)                         \
  COL(o_sourceId, i)                                     \
  COL(o_sourceLocType, i)                                \
  COL(o_sourceLocValue, i)                               \
  COL(o_sourceLocName, uN<1021>)                         \
  COL(o_destinationId, i)                                \
  COL(o_destLocType, i)                                  \
  COL(o_destLocValue, i)                                 \
  COL(o_destLocName, uN<1021>)                           \
  COL(o_mediaLibId, i)                                   \
  COL(o_mediaLibName, uN<1021>)                          \
  COL(o_exportError, i)                                  \
  COL(o_dueBackTime, sN<256>)                            \
  COL(o_dueBackTimeInt, b)                               \
  IN(actionId, i)                                        \
  IN(historyId, i)

MM_PROC_FAMILY(MMS2GettmActionDetails)
