// Binding of the query MMGetChunkInfoByJob: the chunks that one job wrote to
// one medium, each distinct (chunk id, file marker number, hardware
// encryption key) once, the key in its stored, wrapped form ("" when the
// chunk has none).  Inputs: the media id, the 64-bit job id, the archive
// file id and the archive file type (0 = any, for each of the last two).
#pragma once

#include "Db/CallFamily.h"

#define MM_BATCH_MMGetChunkInfoByJob                                                                            \
  "DECLARE @mediaId integer = %d \n"                                                                            \
  "DECLARE @jobId bigint = %lld \n"                                                                             \
  "DECLARE @archFileId integer = %d \n"                                                                         \
  "DECLARE @archFileType integer = %d \n"                                                                       \
  "\tSELECT distinct AC.id, AC.fileMarkerNo, AC.hwEncKey\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t--3 cols \n"         \
  "\tFROM archFile AF \n"                                                                                       \
  "\tJOIN archChunkMapping ACM WITH(READUNCOMMITTED) ON ACM.archFileId = AF.id AND ACM.domionid = AF.domionid \n" \
  "\tJOIN archChunk AC WITH(READUNCOMMITTED) ON ACM.archChunkid = AC.id and ACM.ChunkDomionid = AC.domionid \n"  \
  "\tJOIN MMVolume V WITH(READUNCOMMITTED) ON V.VolumeId = AC.VolumeId \n"                                      \
  "\tJOIN MMMedia M WITH(READUNCOMMITTED) ON V.MediaId = M.MediaId \n"                                          \
  "\tWHERE M.MediaId = @mediaId AND AF.jobId = @jobId \n"                                                       \
  "\tAND (AF.fileType = @archFileType OR 0 = @archFileType) \n"                                                 \
  "\tAND (AF.id = @archFileId or 0 = @archFileId)"

#define MM_FAMILY_MMGetChunkInfoByJob(QUERY, COL, IN)         \
  QUERY("MMGetChunkInfoByJob", MM_BATCH_MMGetChunkInfoByJob) \
  COL(archChunkId, i)                                        \
  COL(fileMarkerNo, i)                                       \
  COL(hwEncKey, sN<115>)                                     \
  IN(mediaId, i)                                             \
  IN(jobId, b)                                               \
  IN(archFileId, i)                                          \
  IN(archFileType, i)

MM_QUERY_FAMILY(MMGetChunkInfoByJob)
