// Binding of the query MMS2GetMountPathInfo: the space, writer limits, chunk
// and data totals, state and medium of one mount path of a disk library, as
// one row.  Input: the mount path id.
#pragma once

#include "Db/CallFamily.h"

// Gathers the mount path's volumes (not in silo state 3), their chunks and
// the valid archive file copies in them into temporary tables, totals the
// copies' physical size and the data written (from the cloud storage row,
// else the volumes' size), and returns the row with free and total space -1
// for an external remote host (mount path type 7 reporting 1048576 MB).
#define MM_BATCH_MMS2GetMountPathInfo                                                                   \
  "\tdeclare @i_mountPathId integer \n"                                                                 \
  "\tset @i_mountPathId = %d \n"                                                                        \
  "\tdeclare @TotalChunkSize bigint \n"                                                                 \
  "\tdeclare @TotalDataWritten bigint \n"                                                               \
  "\tIF object_id('tempdb.dbo.#tempChunk') is not null DROP TABLE #tempChunk \n"                        \
  "\tIF object_id('tempdb.dbo.#tempVolume') is not null DROP TABLE #tempVolume \n"                      \
  "\tIF object_id('tempdb.dbo.#tempAFCopy') is not null DROP TABLE #tempAFCopy \n"                      \
  "\tSELECT mv.VolumeId, mv.PhysicalBytesMB \n"                                                         \
  "\tINTO   #tempVolume \n"                                                                             \
  "\tFROM   MMVolume mv, MMMountPath as mmp \n"                                                         \
  "\tWHERE  mv.MediaSideId = mmp.MediaSideId and mmp.MountPathId = @i_mountPathId \n"                   \
  "\tAND mv.SiloStatus <>3 \n"                                                                          \
  "\tSELECT id, domionId, volumeId \n"                                                                  \
  "\tINTO   #tempChunk \n"                                                                              \
  "\tFROM   archChunk \n"                                                                               \
  "\tWHERE  volumeId IN (SELECT VolumeId FROM #tempVolume) \n"                                          \
  "\tSELECT A.archFileId, A.domionId, A.archCopyId, A.physicalsize, A.dedupedSize, B.volumeId \n"       \
  "\tINTO   #tempAFCopy \n"                                                                             \
  "\tFROM   archChunkMapping A, #tempChunk B \n"                                                        \
  "\tWHERE  A.archChunkId = B.id AND A.chunkDomionId = B.domionId \n"                                   \
  "\tDELETE #tempAFCopy \n"                                                                             \
  "\tFROM   #tempAFCopy A, archFileCopy B \n"                                                           \
  "\tWHERE  A.archFileId = B.archFileId AND A.domionId = B.domionId \n"                                 \
  "\tAND A.archCopyId = B.archCopyId AND isValid <> 1 \n"                                               \
  "\tSELECT\t@TotalChunkSize = (ISNULL(SUM(physicalsize), 0)) \n"                                       \
  "\tFROM #tempAFCopy as tc, #tempVolume as tv \n"                                                      \
  "\tWHERE tc.volumeId = tv.VolumeId \n"                                                                \
  "\tSELECT \t@TotalDataWritten = MS.UsedSpaceInBytes \n"                                               \
  "\tFROM\tMMFerroluxStorage MS WITH(READUNCOMMITTED) \n"                                               \
  "\tWHERE\tMS.MountPathId = @i_mountPathId \n"                                                         \
  "\tIF @@ROWCOUNT = 0 \n"                                                                              \
  "\tBEGIN \n"                                                                                          \
  "\t\tSELECT\t@TotalDataWritten  = (ISNULL(SUM(CAST(PhysicalBytesMB AS BIGINT)), 0)) * 1024 * 1024 \n" \
  "\t\tFROM #tempVolume as tv \n"                                                                       \
  "\tEND \n"                                                                                            \
  "\tselect \n"                                                                                         \
  "\t        CASE WHEN mp.MountPathTypeId = 7 AND  ms.freebytesmb = 1048576  "                          \
  "/*MOUNT_PATH_EXTERNAL_REMOTE_HOST*/ \n"                                                              \
  "             THEN   -1 \n"                                                                           \
  "             ELSE  ms.freebytesmb END, \n"                                                           \
  "\t\t   CASE WHEN mp.MountPathTypeId = 7 AND  ms.TotalSpaceMB = 1048576  "                            \
  "/*MOUNT_PATH_EXTERNAL_REMOTE_HOST*/ \n"                                                              \
  "             THEN -1\n"                                                                              \
  "\t             ELSE  ms.TotalSpaceMB END, \n"                                                        \
  "\tmp.isenabled, mp.isOffline, mp.offlineReason, \n"                                                  \
  "\tmp.numberofwriters, mp.maxconcurrentwriters, mt.maxconcurrentwriters, mp.MountPathTypeId, "        \
  "@TotalChunkSize AS TotalChunkSize, @TotalDataWritten AS TotalDataWritten, mp.MaxDataToWriteMB, \n"   \
  "\tmp.MagneticSpaceRsrvInMB, mp.MagneticChunkFileIncrSizeMB, mp.Attribute, mm.mediaid, mm.Descript, " \
  "mmaf.FreedBytes AS appSizeFreedBytes \n"                                                             \
  "\tfrom MMMountPath as mp, MMMediaSide as ms, MMMediaType as mt, MMMedia as mm, (select "             \
  "ISNULL(SUM(CapacityFreedBytes), 0) AS FreedBytes from MMDeletedAF where MountPathId = "              \
  "@i_mountPathId ) mmaf \n"                                                                            \
  "\twhere mt.mediatypeid = mm.mediatypeid and \n"                                                      \
  "\tmm.mediaid = ms.mediaid and \n"                                                                    \
  "\tms.mediasideid = mp.mediasideid \n"                                                                \
  "\tand mp.mountpathid = @i_mountPathId \n"                                                            \
  "\tDROP TABLE #tempChunk \n"                                                                          \
  "\tDROP TABLE #tempAFCopy \n"                                                                         \
  "\tDROP TABLE #tempVolume"

// Units differ between the columns. Free space, total space and o_maxDataToWrite are in megabytes,
// while o_totalDataWritten is in bytes: without a storage row, volumes of 1 MB and 2 MB give 3 *
// 1024 * 1024 = 3145728. The cast to BIGINT precedes the sum and the multiplication because 2048
// MB in bytes already exceeds a 32-bit integer. The two space columns are tested separately, so a
// type 7 path with a total of 1048576 and 500000 free reports -1 and 500000. o_mountPathMaxWriters
// and o_mediaTypeMaxWriters are separate limits that the query does not combine.
#define MM_FAMILY_MMS2GetMountPathInfo(QUERY, COL, IN)          \
  QUERY("MMS2GetMountPathInfo", MM_BATCH_MMS2GetMountPathInfo) \
  COL(o_freeBytesMB, b)                                        \
  COL(o_totalSpaceMB, b)                                       \
  COL(o_isEnabled, i)                                          \
  COL(o_isOffline, i)                                          \
  COL(o_offlineReason, i)                                      \
  COL(o_numWriters, i)                                         \
  COL(o_mountPathMaxWriters, i)                                \
  COL(o_mediaTypeMaxWriters, i)                                \
  COL(o_MountPathType, i)                                      \
  COL(o_totalChunkSize, b)                                     \
  COL(o_totalDataWritten, b)                                   \
  COL(o_maxDataToWrite, i)                                     \
  COL(o_magReserveSpaceMB, i)                                  \
  COL(o_ChunkFileIncrSizeMB, i)                                \
  COL(o_attribute, i)                                          \
  COL(o_mediaId, i)                                            \
  COL(o_description, u)                                        \
  COL(o_appSizeFreedBytes, b)                                  \
  IN(mountPathId, i)

// The steps depend on their order: volumes select the chunks, chunks select the file copies, and
// invalid copies are deleted before the sizes are summed. The drops at the start clear temporary
// tables that an earlier run on the same session left behind, since SELECT INTO fails if its table
// exists. The @@ROWCOUNT test must directly follow the storage query, as the next statement would
// reset it; a storage row whose used space is NULL therefore stays NULL and does not fall back to
// the volumes. The freed-bytes subquery is an aggregate and yields one row even without deletions,
// so it cannot suppress the result.
MM_QUERY_FAMILY(MMS2GetMountPathInfo)
