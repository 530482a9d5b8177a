-- The sides of medium ?1, one row each in side id order (first side
-- first), with the counters, sizes and state of the side's volume: of
-- several volumes of one side the latest (highest VolumeId); a side without
-- a volume gives 0 for every volume column.  numReUses and mediaFlags are
-- the medium's; fileMarkerCount is the volume's LastFile.
WITH args(mediaId) AS (SELECT ?1),
  sideVolume AS (SELECT v.*, ROW_NUMBER() OVER (PARTITION BY v.MediaSideId ORDER BY v.VolumeId DESC) AS pick
                 FROM MMVolume v, args WHERE v.MediaId = args.mediaId)
SELECT
  ms.MediaSideId AS sideId,
  ms.SideName AS sideName,
  COALESCE(v.NumberOfMounts, 0) AS numMounts,
  COALESCE(v.NumberOfSoftErrors, 0) AS numSoftErrors,
  COALESCE(v.NumberOfHardErrors, 0) AS numHardErrors,
  COALESCE(v.LogicalBytesMB, 0) AS logicalBytesMB,
  COALESCE(v.PhysicalBytesMB, 0) AS physicalBytesMB,
  ms.TotalSpaceMB AS totalSpaceMB,
  ms.FreeBytesMB AS freeBytesMB,
  m.NumberOfReUses AS numReUses,
  COALESCE(v.NumberOfBackups, 0) AS numBackups,
  COALESCE(v.NumberOfRestores, 0) AS numRestores,
  COALESCE(v.LastBackupTime, 0) AS lastBackupTime,
  COALESCE(v.LastRestoreTime, 0) AS lastRestoreTime,
  COALESCE(v.VolumeId, 0) AS volumeId,
  COALESCE(v.VolumeFlags, 0) AS volumeFlags,
  COALESCE(v.RecordingFormatId, 0) AS recFormatId,
  COALESCE(v.VolumeFullReason, 0) AS volumeFullReason,
  COALESCE(v.VolumeFullTime, 0) AS volumeFullTime,
  COALESCE(v.VolumeFullJobId, 0) AS volumeFullJobId,
  COALESCE(v.LastFile, 0) AS fileMarkerCount,
  m.MediaFlags AS mediaFlags
FROM args
JOIN MMMedia m ON m.MediaId = args.mediaId
JOIN MMMediaSide ms ON ms.MediaId = m.MediaId
LEFT JOIN sideVolume v ON v.MediaSideId = ms.MediaSideId AND v.pick = 1
ORDER BY ms.MediaSideId;
