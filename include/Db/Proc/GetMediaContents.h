// Binding of the procedure GetMediaContents: what lies on one medium: one side
// row (o_jobId 0) per side, first side first, then one job row per archive
// file of each job on the medium, with the job, its client, agent, instance,
// backup set, subclient, storage policy and copy, sizes and retention.
// Inputs: the media id, the requesting user's id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_GetMediaContents(PROC, COL, IN)  \
  PROC("GetMediaContents", "00010080003200110000") \
  COL(o_jobId, b)                                  \
  COL(o_backupLevel, i)                            \
  COL(o_fullCycleNum, i)                           \
  COL(o_cycleSeqNum, i)                            \
  COL(o_jobStartTime, i)                           \
  COL(o_jobStatus, i)                              \
  COL(o_jobDataStatus, i)                          \
  COL(o_jobDataFlags, i)                           \
  COL(o_retentionDays, i)                          \
  COL(o_pinJobEndTime, b)                          \
  COL(o_archFileId, i)                             \
  COL(o_archFileName, uN<8193>)                    \
  COL(o_archFileType, i)                           \
  COL(o_archFileCreateTime, i)                     \
  COL(o_isValidData, i)                            \
  COL(o_sizeOnMedia, b)                            \
  COL(o_sizeOfBackup, b)                           \
  COL(o_mediaSideId, i)                            \
  COL(o_clientId, i)                               \
  COL(o_clientName, sN<256>)                       \
  COL(o_appTypeId, i)                              \
  COL(o_appTypeName, sN<256>)                      \
  COL(o_instanceId, i)                             \
  COL(o_instanceName, sN<256>)                     \
  COL(o_backupSetId, i)                            \
  COL(o_backupSetName, sN<256>)                    \
  COL(o_appId, i)                                  \
  COL(o_subclientName, uN<1021>)                   \
  COL(o_archGroupId, i)                            \
  COL(o_archGroupName, uN<1021>)                   \
  COL(o_copyId, i)                                 \
  COL(o_copyName, uN<1021>)                        \
  COL(o_mediaSideName, sN<256>)                    \
  COL(o_sizeOfApplication, b)                      \
  IN(mediaId, i)                                   \
  IN(userId, i)

MM_PROC_FAMILY(GetMediaContents)
