// Binding of the procedure MMGetMediaContents: the job archive files on a list
// of media (or those of a list of jobs on them), one row each, as display
// texts for the command-line media listing.  Inputs: the barcodes, each
// between single quotes (a quote inside one doubled), joined by ", "; "0"
// followed by ", " and each job id; 1 to list by jobs, 0 by media; the
// requesting user's id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMediaContents(PROC, COL, IN)  \
  PROC("MMGetMediaContents", "00010001000200020000") \
  COL(o_jobId, b)                                    \
  COL(o_mediaId, i)                                  \
  COL(o_archFileId, i)                               \
  COL(o_archFileType, i)                             \
  COL(o_appTypeId, i)                                \
  COL(o_jobStatus, sN<256>)                          \
  COL(o_clientName, sN<256>)                         \
  COL(o_appTypeName, sN<256>)                        \
  COL(o_backupSetName, sN<256>)                      \
  COL(o_instanceName, sN<256>)                       \
  COL(o_subclientName, uN<1021>)                     \
  COL(o_backupLevel, sN<256>)                        \
  COL(o_cyclesNSeq, sN<256>)                         \
  COL(o_archFileTypeName, sN<256>)                   \
  COL(o_jobDataStatus, sN<256>)                      \
  COL(o_backupTime, sN<256>)                         \
  COL(o_retainTill, sN<256>)                         \
  COL(o_mediaSideName, sN<256>)                      \
  COL(o_archFileName, uN<8193>)                      \
  COL(o_storagePolicyNCopy, uN<2049>)                \
  COL(o_sizeOnMedia, sN<256>)                        \
  COL(o_sizeOfBackup, sN<256>)                       \
  IN(mediaList, n)                                   \
  IN(jobList, s)                                     \
  IN(byJobs, i)                                      \
  IN(userId, i)

MM_PROC_FAMILY(MMGetMediaContents)
