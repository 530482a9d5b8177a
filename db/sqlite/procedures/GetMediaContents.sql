-- What lies on medium ?1: first one side row (o_jobId 0) per MMMediaSide
-- row of the medium, in side id order, then one job row per archive file
-- on a side (MMMediaJobFiles), in job id, archive file id, then side id
-- order.  The requesting user's id ?2 limits nothing: a medium's contents
-- are shown to whoever may see the medium.
-- Side row: o_sizeOnMedia the physical bytes of the archive files on the
-- side, o_sizeOfBackup the side's volumes' LogicalBytesMB in bytes,
-- o_archFileType 1 when any archive file lies on the side (else 0), the
-- side's id and name; every other column 0 or ''.
WITH args(mediaId, userId) AS (SELECT ?1, ?2),
  files AS (SELECT f.* FROM MMMediaJobFiles f, args WHERE f.MediaId = args.mediaId)
SELECT
  0 AS o_jobId, 0 AS o_backupLevel, 0 AS o_fullCycleNum, 0 AS o_cycleSeqNum, 0 AS o_jobStartTime,
  0 AS o_jobStatus, 0 AS o_jobDataStatus, 0 AS o_jobDataFlags, 0 AS o_retentionDays, 0 AS o_pinJobEndTime,
  0 AS o_archFileId, '' AS o_archFileName,
  CASE WHEN EXISTS (SELECT 1 FROM files f WHERE f.MediaSideId = ms.MediaSideId) THEN 1 ELSE 0 END
    AS o_archFileType,
  0 AS o_archFileCreateTime, 0 AS o_isValidData,
  COALESCE((SELECT SUM(f.SizeOnMedia) FROM files f WHERE f.MediaSideId = ms.MediaSideId), 0) AS o_sizeOnMedia,
  COALESCE((SELECT SUM(v.LogicalBytesMB) FROM MMVolume v WHERE v.MediaSideId = ms.MediaSideId), 0) * 1048576
    AS o_sizeOfBackup,
  ms.MediaSideId AS o_mediaSideId,
  0 AS o_clientId, '' AS o_clientName, 0 AS o_appTypeId, '' AS o_appTypeName, 0 AS o_instanceId,
  '' AS o_instanceName, 0 AS o_backupSetId, '' AS o_backupSetName, 0 AS o_appId, '' AS o_subclientName,
  0 AS o_archGroupId, '' AS o_archGroupName, 0 AS o_copyId, '' AS o_copyName,
  ms.SideName AS o_mediaSideName,
  0 AS o_sizeOfApplication
FROM args JOIN MMMediaSide ms ON ms.MediaId = args.mediaId
UNION ALL
SELECT
  f.JobId, f.BackupLevel, f.FullCycleNum, f.CycleSeqNum, f.JobStartTime, f.JobStatus, f.DataStatus,
  f.DataFlags, f.RetentionDays, f.PinJobEndTime, f.ArchFileId, f.ArchFileName, f.ArchFileType, f.CreateTime,
  f.IsValid, f.SizeOnMedia, f.SizeOfBackup, f.MediaSideId, f.ClientId, f.ClientName, f.AppTypeId,
  f.AppTypeName, f.InstanceId, f.InstanceName, f.BackupSetId, f.BackupSetName, f.AppId, f.SubclientName,
  f.ArchGroupId, f.ArchGroupName, f.CopyId, f.CopyName, COALESCE(f.SideName, ''), f.SizeOfApplication
FROM files f
ORDER BY o_jobId, o_archFileId, o_mediaSideId;
