// Binding of the procedure MMGetMediaByJob: the media on which a job lies, one
// row per medium: identity, type, attributes, location, container, library,
// storage policy and copy.  Inputs: the job id, a copy selector (0: every
// storage policy copy; else that copy's media only).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMediaByJob(PROC, COL, IN)  \
  PROC("MMGetMediaByJob", "00010008020800020000") \
  COL(o_mediaId, i)                               \
  COL(o_uniqueId, sN<65>)                         \
  COL(o_barCode, sN<65>)                          \
  COL(o_mediaTypeId, i)                           \
  COL(o_mediaTypeName, sN<33>)                    \
  COL(o_attributes, i)                            \
  COL(o_mediaLocation, i)                         \
  COL(o_mediaLocationString, sN<65>)              \
  COL(o_exportLocation, uN<257>)                  \
  COL(o_containerId, i)                           \
  COL(o_containerName, uN<257>)                   \
  COL(o_libraryId, i)                             \
  COL(o_libraryName, uN<257>)                     \
  COL(o_copyId, i)                                \
  COL(o_copyName, uN<257>)                        \
  COL(o_copyPrecedence, i)                        \
  COL(o_spId, i)                                  \
  COL(o_spName, uN<257>)                          \
  IN(jobId, b)                                    \
  IN(copySelector, i)

MM_PROC_FAMILY(MMGetMediaByJob)
