// Binding of the procedure MMS2BulkRenameBarCode: renames the barcodes of a
// list of media of one library in one call, all of them or none, and answers
// exactly one row: the number of media changed, ReturnErrorCode (0 done, -2 a
// new barcode would duplicate one in the library, -1 any other refusal) and
// the refusal's text.  Inputs: the library id, the media ids as
// <MediaIdList><Media ID="n"/>...</MediaIdList>, the rename operation (1, 2,
// 4, 8 or 16 with bit 0x80), the rename text and a constant (callers pass 2).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2BulkRenameBarCode(PROC, COL, IN)  \
  PROC("MMS2BulkRenameBarCode", "00010017004600030000") \
  COL(NumberOfMediaChanged, i)                          \
  COL(ReturnErrorCode, i)                               \
  COL(ReturnMessage, sN<256>)                           \
  IN(libraryId, i)                                      \
  IN(mediaIdList, s)                                    \
  IN(operationId, i)                                    \
  IN(renameText, s)                                     \
  IN(constant, i)

MM_PROC_FAMILY(MMS2BulkRenameBarCode)
