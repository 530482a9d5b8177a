// Binding of the procedure MM_getDdbMoveStatusOfSubStore: the move status of
// the partitions that an EVGui::sidbSubStoreMoveStatusReq names, as the XML
// text of an EVGui::sidbSubStoreMoveStatusResp in one heap-text column.
// Read through its XML procedure wrapper:
//   SprocWrapper<MM_getDdbMoveStatusOfSubStore, MM_getDdbMoveStatusOfSubStore_t>
// Input: the request text, as received.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MM_getDdbMoveStatusOfSubStore(PROC, COL, IN)  \
  PROC("MM_getDdbMoveStatusOfSubStore", "00010007019200030000") \
  COL(o_substoreAndStatusXml, s)                                \
  IN(requestXml, s)

MM_PROC_FAMILY(MM_getDdbMoveStatusOfSubStore)
