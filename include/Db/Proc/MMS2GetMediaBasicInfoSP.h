// Binding of the procedure MMS2GetMediaBasicInfoSP: everything the media
// properties tell about one medium (identity, status, location, current and
// last writing library, spare media group, container, media group, domain of
// origin, times) as exactly one row, none for a medium that does not exist.
// Input: the media id.
#pragma once

#include "Db/CallFamily.h"

// Gives the procedure name, 49 result columns and one input to the macros passed as PROC, COL and
// IN, in the order written. The media id is only an input and is not among the columns, so a
// caller that needs it with the result must keep the value it passed in. The current library and
// the last writing library have parallel columns, told apart by the lastWrite part of the name:
// o_libraryType goes with o_lastWriteLibraryType, and o_libAttribute with o_lastWriteAttribute.
// Among the times, o_estimatedReturnToSpareTime alone is bound as b, while the others, such as
// o_lastWriteTime, use i.
#define MM_FAMILY_MMS2GetMediaBasicInfoSP(PROC, COL, IN)  \
  PROC("MMS2GetMediaBasicInfoSP", "00010012020800020000") \
  COL(o_numSides, i)                                      \
  COL(o_libraryId, i)                                     \
  COL(o_scratchPoolId, i)                                 \
  COL(o_scratchPoolName, uN<1021>)                        \
  COL(o_scratchPoolType, i)                               \
  COL(o_barCode, sN<256>)                                 \
  COL(o_uniqueId, sN<256>)                                \
  COL(o_creationTime, i)                                  \
  COL(o_lastExportTime, i)                                \
  COL(o_mediaFlags, i)                                    \
  COL(o_mediaLocation, i)                                 \
  COL(o_mediaTypeId, i)                                   \
  COL(o_exportLocationId, i)                              \
  COL(o_exportLocation, uN<1021>)                         \
  COL(o_driveLocation, sN<256>)                           \
  COL(o_driveId, i)                                       \
  COL(o_slotLocation, sN<256>)                            \
  COL(o_slotId, i)                                        \
  COL(o_mediaStatus, i)                                   \
  COL(o_isCleaningMedia, i)                               \
  COL(o_StatusReason, i)                                  \
  COL(o_lastWriteTime, i)                                 \
  COL(o_libraryType, i)                                   \
  COL(o_libraryAliasName, uN<1021>)                       \
  COL(o_libExtGUID, sN<256>)                              \
  COL(o_libUseAppendableMedia, i)                         \
  COL(o_lastWriteLibraryId, i)                            \
  COL(o_lastWriteLibraryType, i)                          \
  COL(o_lastWriteLibraryName, uN<1021>)                   \
  COL(o_lastWriteLibExtGUID, sN<256>)                     \
  COL(o_lastWriteLibUseAppendableMedia, i)                \
  COL(o_libAttribute, i)                                  \
  COL(o_lastWriteAttribute, i)                            \
  COL(o_mediaAttributes, i)                               \
  COL(o_guiAttributes, i)                                 \
  COL(o_isMediaAtVMS, i)                                  \
  COL(o_containerId, i)                                   \
  COL(o_containerName, uN<1021>)                          \
  COL(o_mediaGroupId, i)                                  \
  COL(o_streamNumber, i)                                  \
  COL(o_origMediaDBDomionId, i)                           \
  COL(o_origMediaDomionId, i)                             \
  COL(o_origMediaDomionName, sN<256>)                     \
  COL(o_hasExtendedRetentionJobs, i)                      \
  COL(o_estimatedReturnToSpareTime, b)                    \
  COL(o_isAged, i)                                        \
  COL(o_isInMediaGroup, i)                                \
  COL(o_pinMediaExpireTime, i)                            \
  COL(o_extendedMediaAttribute, i)                        \
  IN(mediaId, i)

// The list must reach this line as one logical line, so each entry before IN needs its trailing
// backslash. A // comment inside the list would swallow the entries after it, because lines are
// joined before comments are removed: placed after o_numSides, it would drop the other 48 columns
// and the input.
MM_PROC_FAMILY(MMS2GetMediaBasicInfoSP)
