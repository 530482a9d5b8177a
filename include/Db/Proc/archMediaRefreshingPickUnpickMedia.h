// Binding of the procedure archMediaRefreshingPickUnpickMedia (class
// ArchMediaRefreshingPickUnpickMedia): picks media for refreshing or unpicks
// them, and answers one status row (o_bucketId 0; o_reason below 0 a failure,
// 0 done with no dependent media, above 0 dependent-media rows follow) before
// one row per pair of a listed medium and a medium that it requires.  Inputs:
// 1 to pick or 2 to unpick, the media ids joined by "," ("12,345").
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_ArchMediaRefreshingPickUnpickMedia(PROC, COL, IN)  \
  PROC("archMediaRefreshingPickUnpickMedia", "00d:0000000000000000") \
  COL(o_bucketId, i)                                                 \
  COL(o_srcMediaId, i)                                               \
  COL(o_srcMediaName, sN<257>)                                       \
  COL(o_reqdMediaId, i)                                              \
  COL(o_reqdMediaName, sN<257>)                                      \
  COL(o_reason, i)                                                   \
  IN(operation, i)                                                   \
  IN(mediaIds, s)

MM_PROC_FAMILY(ArchMediaRefreshingPickUnpickMedia)
