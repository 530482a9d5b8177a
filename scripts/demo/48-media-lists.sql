-- Media lists and the drive list: drive 1 of TapeLib1 holds medium 1, whose
-- side A carries the weekly full backup of job 1001 for copy "Primary" of
-- storage policy "Gold"; both drives are reached through ma1's controllers
-- in drive pool 1.
UPDATE MMDrive SET MediaId = 1, DriveOccupied = 1, DriveSoftState = 1, LSCTName = 'ma1' WHERE DriveId = 1;
UPDATE MMDrive SET DriveSoftState = 1 WHERE DriveId = 2;
UPDATE MMMedia SET MediaLocation = 2, LastBackupTime = 1767225600, Descript = 'Weekly full backups'
  WHERE MediaId = 1;
INSERT INTO MMDriveController (DriveControllerId, DriveControllerName, ClientId, DriveControllerActive,
                               DriveControllerSoftState, DriveControllerEnabled, DriveAccessible, DriveId,
                               DrivePoolId, SCSIId) VALUES
  (1, 'ma1 drive 1', 1, 1, 1, 1, 1, 1, 1, '0:0:1:0'),
  (2, 'ma1 drive 2', 1, 1, 1, 1, 1, 2, 1, '0:0:2:0');
INSERT INTO MMMediaSide (MediaSideId, MediaId, SideName, TotalSpaceMB, FreeBytesMB) VALUES
  (11, 1, 'A', 12000000, 11999050);
INSERT INTO MMVolume (VolumeId, MediaId, MediaSideId, VolumeFlags, LogicalBytesMB, PhysicalBytesMB,
                      LastBackupTime, NumberOfBackups) VALUES
  (11, 1, 11, 7, 1000, 950, 1767225600, 1);
INSERT INTO archGroup (id, name) VALUES (6, 'Gold');
INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (7, 6, 'Primary');
INSERT INTO archFile (id, domionId, jobId, fileType, name, createTime, fullCycleNum, cycleSeqNum, dataStatus,
                      retentionDays) VALUES
  (1, 2, 1001, 1, 'weekly full', 1767225600, 1, 1, 100, 30);
INSERT INTO archFileCopy (archFileId, domionId, archCopyId, isValid) VALUES (1, 2, 7, 1);
INSERT INTO archChunk (id, domionId, volumeId, fileMarkerNo) VALUES (1, 2, 11, 3);
INSERT INTO archChunkMapping (archFileId, domionId, archCopyId, archChunkId, chunkDomionId, physicalsize) VALUES
  (1, 2, 7, 1, 2, 996147200);
-- Job 1001 ran and ended (state 5): a full backup of 1,000 MB.
INSERT INTO JMJobInfo (jobId, domionId, opType, state, jobStartTime) VALUES (1001, 2, 4, 5, 1767225600);
INSERT INTO JMAdminJobInfoTable (jobId, domionId, status, ER_BkpLevel, TotalSize, archGrpID, archGrpCopyID,
                                 archGrpName) VALUES
  (1001, 2, 1, 1, 1048576000, 6, 7, 'Gold');
