// Binding of the procedure MMS2GetLibListByDPAndMA: the libraries that one
// media agent reaches through a drive pool or a library controller, the rows
// of one library together.  Input: the media agent's client id.
#pragma once

#include "Db/CallFamily.h"

// Describes the call as a macro list that takes PROC, COL and IN as parameters and hands them 23
// columns and one input in the written order. A library can come back on several rows, so
// o_LibraryId does not identify a row, and a reader that wants one entry per library has to merge
// neighbouring rows with the same id. The entries have no commas or semicolons between them, so
// any separator must come from the macro passed as COL.
#define MM_FAMILY_MMS2GetLibListByDPAndMA(PROC, COL, IN)  \
  PROC("MMS2GetLibListByDPAndMA", "00010007008800090000") \
  COL(o_LibraryId, i)                                     \
  COL(o_AliasName, uN<1021>)                              \
  COL(o_LibraryTypeId, i)                                 \
  COL(o_libraryVTLType, i)                                \
  COL(o_librarySoftState, i)                              \
  COL(o_libraryEnabled, i)                                \
  COL(o_libraryBroken, i)                                 \
  COL(o_barcodeReaderPresent, i)                          \
  COL(o_libraryVendor, sN<256>)                           \
  COL(o_libraryModel, sN<256>)                            \
  COL(o_libraryAttribute, i)                              \
  COL(o_libraryExtendedAttributes, i)                     \
  COL(o_isConvertedToSited, i)                            \
  COL(o_driveCount, i)                                    \
  COL(o_isControllingArm, i)                              \
  COL(o_emptySlotCount, i)                                \
  COL(o_libraryMediaTypeId, i)                            \
  COL(o_libHasSiloData, i)                                \
  COL(o_associatedMediaAgents, u)                         \
  COL(o_freeSpaceOnLib, b)                                \
  COL(o_capacity, b)                                      \
  COL(o_PrivateData, sN<257>)                             \
  COL(o_associatedMediaAgentsDisplayName, u)              \
  IN(mediaAgentId, i)

// This use must stay below the list, in step with its MM_FAMILY_ suffix.
MM_PROC_FAMILY(MMS2GetLibListByDPAndMA)
