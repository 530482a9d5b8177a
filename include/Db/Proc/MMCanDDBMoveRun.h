// Binding of the procedure MMCanDDBMoveRun: whether a deduplication database
// move may run, from the XML text of a MediaManager::CanDDBMoveRunReq.  One
// row: o_errCode 0 lets the move go on; otherwise the reason's code and
// text (0x3e000943 while a move of the store is in progress).
// Input: the request text, as received.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMCanDDBMoveRun(PROC, COL, IN)  \
  PROC("MMCanDDBMoveRun", "00010001000200040000") \
  COL(o_errCode, i)                               \
  COL(o_errMsg, uN<4097>)                         \
  IN(requestXml, s)

MM_PROC_FAMILY(MMCanDDBMoveRun)
