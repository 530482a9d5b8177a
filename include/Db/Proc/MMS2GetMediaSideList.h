// Binding of the procedure MMS2GetMediaSideList: the sides of one medium, one
// row each, first side first: name, counters, sizes, volume state and why the
// volume is full.  Input: the media id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaSideList(PROC, COL, IN)  \
  PROC("MMS2GetMediaSideList", "00010003019000020000") \
  COL(sideId, i)                                       \
  COL(sideName, sN<256>)                               \
  COL(numMounts, i)                                    \
  COL(numSoftErrors, i)                                \
  COL(numHardErrors, i)                                \
  COL(logicalBytesMB, i)                               \
  COL(physicalBytesMB, i)                              \
  COL(totalSpaceMB, b)                                 \
  COL(freeBytesMB, b)                                  \
  COL(numReUses, i)                                    \
  COL(numBackups, i)                                   \
  COL(numRestores, i)                                  \
  COL(lastBackupTime, i)                               \
  COL(lastRestoreTime, i)                              \
  COL(volumeId, i)                                     \
  COL(volumeFlags, i)                                  \
  COL(recFormatId, i)                                  \
  COL(volumeFullReason, i)                             \
  COL(volumeFullTime, i)                               \
  COL(volumeFullJobId, b)                              \
  COL(fileMarkerCount, i)                              \
  COL(mediaFlags, i)                                   \
  IN(mediaId, i)

MM_PROC_FAMILY(MMS2GetMediaSideList)
