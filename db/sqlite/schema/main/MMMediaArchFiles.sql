-- What lies on each medium side: one row per (side, archive file, storage
-- policy copy) whose chunks (archChunk on the side's volumes, mapped by
-- archChunkMapping) hold that copy of the file, with the job of the file
-- (archFile.jobId in the file's domionId) and the physical bytes those
-- chunks take on the side.
CREATE VIEW IF NOT EXISTS MMMediaArchFiles
  (MediaId, MediaSideId, ArchFileId, DomionId, JobId, ArchCopyId, SizeOnMedia) AS
  SELECT v.MediaId, v.MediaSideId, af.id, af.domionId, af.jobId, m.archCopyId, SUM(m.physicalsize)
  FROM archFile af
  JOIN archChunkMapping m ON m.archFileId = af.id AND m.domionId = af.domionId
  JOIN archChunk ch ON ch.id = m.archChunkId AND ch.domionId = m.chunkDomionId
  JOIN MMVolume v ON v.VolumeId = ch.volumeId
  WHERE v.MediaId > 0
  GROUP BY v.MediaId, v.MediaSideId, af.id, af.domionId, m.archCopyId;

-- The archive files on each medium side with their jobs, as the media
-- contents lists show them: one row per (side, archive file), naming the
-- lowest storage policy copy of the file on the side, with the physical
-- bytes of the file on the side and that copy's archFileCopy.isValid.  The
-- job's backup level, status, subclient (appID) and backup and application
-- sizes (TotalSize, uncompBytes) come from its JMAdminJobInfoTable row, its
-- start time from JMJobInfo (else the admin row's servStart); cycle numbers,
-- data status and flags, retention and pin time from the archFile row; the
-- subclient's client, agent type, instance and backup set names from
-- APP_Client, APP_WexType, APP_InstanceName and APP_BackupSetName.  What is
-- missing reads 0 or ''.
CREATE VIEW IF NOT EXISTS MMMediaJobFiles
  (MediaId, MediaSideId, SideName, JobId, ArchFileId, DomionId, ArchFileName, ArchFileType, CreateTime,
   FullCycleNum, CycleSeqNum, DataStatus, DataFlags, RetentionDays, PinJobEndTime, BackupLevel, JobStartTime,
   JobStatus, SizeOnMedia, SizeOfBackup, SizeOfApplication, IsValid, ClientId, ClientName, AppTypeId,
   AppTypeName, InstanceId, InstanceName, BackupSetId, BackupSetName, AppId, SubclientName, ArchGroupId,
   ArchGroupName, CopyId, CopyName) AS
  SELECT o.MediaId, o.MediaSideId, ms.SideName, o.JobId, af.id, af.domionId, af.name, af.fileType,
         af.createTime, af.fullCycleNum, af.cycleSeqNum, af.dataStatus, af.dataFlags, af.retentionDays,
         af.pinJobEndTime, COALESCE(ad.ER_BkpLevel, 0), COALESCE(j.jobStartTime, ad.servStart, 0),
         COALESCE(ad.status, 0), o.SizeOnMedia, COALESCE(ad.TotalSize, 0), COALESCE(ad.uncompBytes, 0),
         COALESCE(afc.isValid, 0), COALESCE(cl.id, 0), COALESCE(cl.name, ''), COALESCE(app.appTypeId, 0),
         COALESCE(wt.name, ''), COALESCE(app.instance, 0), COALESCE(inst.name, ''), COALESCE(app.backupSet, 0),
         COALESCE(bs.name, ''), COALESCE(app.id, 0), COALESCE(app.subclientName, ''), COALESCE(ag.id, 0),
         COALESCE(ag.name, ''), o.ArchCopyId, COALESCE(c.name, '')
  FROM (SELECT MediaId, MediaSideId, ArchFileId, DomionId, JobId, MIN(ArchCopyId) AS ArchCopyId,
               SUM(SizeOnMedia) AS SizeOnMedia
        FROM MMMediaArchFiles GROUP BY MediaId, MediaSideId, ArchFileId, DomionId) o
  JOIN archFile af ON af.id = o.ArchFileId AND af.domionId = o.DomionId
  LEFT JOIN MMMediaSide ms ON ms.MediaSideId = o.MediaSideId
  LEFT JOIN JMJobInfo j ON j.jobId = af.jobId AND j.domionId = af.domionId
  LEFT JOIN JMAdminJobInfoTable ad ON ad.jobId = af.jobId AND ad.domionId = af.domionId
  LEFT JOIN APP_Application app ON app.id = ad.appID
  LEFT JOIN APP_Client cl ON cl.id = app.clientId
  LEFT JOIN APP_WexType wt ON wt.type = app.appTypeId
  LEFT JOIN APP_InstanceName inst ON inst.id = app.instance
  LEFT JOIN APP_BackupSetName bs ON bs.id = app.backupSet
  LEFT JOIN archGroupCopy c ON c.id = o.ArchCopyId
  LEFT JOIN archGroup ag ON ag.id = c.archGroupId
  LEFT JOIN archFileCopy afc ON afc.archFileId = af.id AND afc.domionId = af.domionId
                            AND afc.archCopyId = o.ArchCopyId;
