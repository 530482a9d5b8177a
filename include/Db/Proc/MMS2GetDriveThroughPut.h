// Binding of the procedure MMS2GetDriveThroughPut: the data a drive wrote and
// read and the time it spent on each, read as one row.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDriveThroughPut(PROC, COL, IN)  \
  PROC("MMS2GetDriveThroughPut", "00010001030400020000") \
  COL(o_DataWritten, i)                                  \
  COL(o_DataRead, i)                                     \
  COL(o_WrittenDuration, b)                              \
  COL(o_ReadDuration, b)                                 \
  IN(driveId, i)                                         \
  IN(second, i)

MM_PROC_FAMILY(MMS2GetDriveThroughPut)
