// Binding of the query MMS2GetDriveRecFormats: the recording formats that a
// drive's drive type supports, one row each.
#pragma once

#include "Db/CallFamily.h"

#define MM_BATCH_MMS2GetDriveRecFormats                                           \
  "select distinct mt.recordingformatid, mt.recordingformatname \n"               \
  "from MMRecordingFormats mt, MMDrive md, MMRecFmtMedTyp mr \n"                  \
  "where mt.recordingformatid = mr.recordingformatid \n"                          \
  "and md.drivetypeid = mr.drivetypeid \n"                                        \
  "and md.driveid = %d"

#define MM_FAMILY_MMS2GetDriveRecFormats(QUERY, COL, IN)         \
  QUERY("MMS2GetDriveRecFormats", MM_BATCH_MMS2GetDriveRecFormats) \
  COL(recFormatId, i)                                            \
  COL(recFormatName, sN<256>)                                    \
  IN(driveId, i)

MM_QUERY_FAMILY(MMS2GetDriveRecFormats)
