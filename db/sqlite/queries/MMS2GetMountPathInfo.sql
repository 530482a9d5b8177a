-- Mount path ?1 as one row (no row for an unknown mount path), joined with
-- its media side, medium and media type, in one statement:
--   vol     the volumes on its media side, except those in silo state 3;
--   chunks  the archive chunks on those volumes;
--   copies  what those chunks hold of archive file copies, less the copies
--           whose archFileCopy row is not valid (isValid other than 1);
--   o_totalChunkSize   the physical size of those copies, 0 when none;
--   o_totalDataWritten the UsedSpaceInBytes of the mount path's cloud
--           storage row (the lowest FerroluxStorageId when several), else
--           the volumes' PhysicalBytesMB summed in 64 bits times 1048576;
--   free and total space are -1 when the mount path is of type 7 (an
--           external remote host) and the media side reports exactly
--           1048576 MB;
--   o_appSizeFreedBytes the bytes freed on it by deleted archive files.
WITH args(mountPathId) AS (SELECT ?1),
vol AS (
  SELECT mv.VolumeId, mv.PhysicalBytesMB
  FROM MMVolume mv JOIN MMMountPath mmp ON mv.MediaSideId = mmp.MediaSideId, args
  WHERE mmp.MountPathId = args.mountPathId AND mv.SiloStatus <> 3
),
chunks AS (
  SELECT c.id, c.domionId, c.volumeId FROM archChunk c WHERE c.volumeId IN (SELECT VolumeId FROM vol)
),
copies AS (
  SELECT a.physicalsize, b.volumeId
  FROM archChunkMapping a JOIN chunks b ON a.archChunkId = b.id AND a.chunkDomionId = b.domionId
  WHERE NOT EXISTS (SELECT 1 FROM archFileCopy f
                    WHERE f.archFileId = a.archFileId AND f.domionId = a.domionId
                      AND f.archCopyId = a.archCopyId AND f.isValid <> 1)
),
totals AS (
  SELECT
    (SELECT COALESCE(SUM(tc.physicalsize), 0) FROM copies tc JOIN vol tv ON tc.volumeId = tv.VolumeId)
      AS TotalChunkSize,
    CASE WHEN EXISTS (SELECT 1 FROM MMFerroluxStorage fs WHERE fs.MountPathId = args.mountPathId)
         THEN (SELECT fs.UsedSpaceInBytes FROM MMFerroluxStorage fs WHERE fs.MountPathId = args.mountPathId
               ORDER BY fs.FerroluxStorageId LIMIT 1)
         ELSE (SELECT COALESCE(SUM(CAST(tv.PhysicalBytesMB AS INTEGER)), 0) FROM vol tv) * 1024 * 1024
    END AS TotalDataWritten,
    (SELECT COALESCE(SUM(d.CapacityFreedBytes), 0) FROM MMDeletedAF d WHERE d.MountPathId = args.mountPathId)
      AS FreedBytes
  FROM args
)
SELECT
  CASE WHEN mp.MountPathTypeId = 7 AND ms.FreeBytesMB = 1048576 THEN -1 ELSE ms.FreeBytesMB END AS o_freeBytesMB,
  CASE WHEN mp.MountPathTypeId = 7 AND ms.TotalSpaceMB = 1048576 THEN -1 ELSE ms.TotalSpaceMB END AS o_totalSpaceMB,
  mp.IsEnabled AS o_isEnabled,
  mp.IsOffline AS o_isOffline,
  mp.OfflineReason AS o_offlineReason,
  mp.NumberOfWriters AS o_numWriters,
  mp.MaxConcurrentWriters AS o_mountPathMaxWriters,
  mt.MaxConcurrentWriters AS o_mediaTypeMaxWriters,
  mp.MountPathTypeId AS o_MountPathType,
  totals.TotalChunkSize AS o_totalChunkSize,
  totals.TotalDataWritten AS o_totalDataWritten,
  mp.MaxDataToWriteMB AS o_maxDataToWrite,
  mp.MagneticSpaceRsrvInMB AS o_magReserveSpaceMB,
  mp.MagneticChunkFileIncrSizeMB AS o_ChunkFileIncrSizeMB,
  mp.Attribute AS o_attribute,
  mm.MediaId AS o_mediaId,
  mm.Descript AS o_description,
  totals.FreedBytes AS o_appSizeFreedBytes
FROM args
JOIN MMMountPath mp ON mp.MountPathId = args.mountPathId
JOIN MMMediaSide ms ON ms.MediaSideId = mp.MediaSideId
JOIN MMMedia mm ON mm.MediaId = ms.MediaId
JOIN MMMediaType mt ON mt.MediaTypeId = mm.MediaTypeId
JOIN totals ON 1;
