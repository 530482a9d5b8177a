// Binding of the procedure MMS2GetExportSlotView: one row per medium being
// exported through a library's slots.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

// Lists the procedure name, its thirteen result columns and its one input as calls to PROC, COL
// and IN, three macros supplied by whoever expands the list. The list therefore declares nothing
// by itself, and one edit here reaches each expansion.
#define MM_FAMILY_MMS2GetExportSlotView(PROC, COL, IN)  \
  PROC("MMS2GetExportSlotView", "00010002029400020000") \
  COL(MMRequestId, i)                                   \
  COL(MediaId, i)                                       \
  COL(BarCode, sN<256>)                                 \
  COL(SrcSlotName, sN<256>)                             \
  COL(SrcElementAddress, i)                             \
  COL(DestSlotName, sN<256>)                            \
  COL(DestElementAddress, i)                            \
  COL(ExportPhase, i)                                   \
  COL(ExportError, i)                                   \
  COL(LibCtrlId, i)                                     \
  COL(MMHostId, i)                                      \
  COL(net_HostName, sN<256>)                            \
  COL(ExportLocationName, uN<1021>)                     \
  IN(libraryId, i)

// The name passed here is also the suffix of the MM_FAMILY_ macro above, so the two must be
// renamed together.
MM_PROC_FAMILY(MMS2GetExportSlotView)
