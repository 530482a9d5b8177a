// Binding of the procedure MMS2GetDrivePoolRecFormats: the recording formats
// that the drives of a drive pool write, one row each, with the pool's media
// agent and its library's barcode-reader flag.  Input: the drive pool id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDrivePoolRecFormats(PROC, COL, IN)  \
  PROC("MMS2GetDrivePoolRecFormats", "00010001030400020000") \
  COL(recFormatId, i)                                        \
  COL(recFormatName, sN<256>)                                \
  COL(ClientId, i)                                           \
  COL(BarcodeReaderPresent, i)                               \
  IN(drivePoolId, i)

MM_PROC_FAMILY(MMS2GetDrivePoolRecFormats)
