-- Rows beyond the demo database that the seeds name: a second controller of
-- TapeLib1 and one of DiskLib1, a second mount path (chunk size 256 MB), a
-- device with a disabled device controller under mount path 1, a drive
-- pool of DiskLib1, a medium of TapeLib1's unidentified media group (61),
-- an application of client ma1 (a subclient whose pipeline configuration
-- is set), a schedule of a media movement task that is gone (the schedule
-- view marks it deleted), a reservation of drive 3, and a medium of
-- TapeLib1 (62) that its library holds in its spare media group (moving it
-- to another group is refused, as a constraint refuses a write, so a
-- request that moves several media does the others), and a media movement
-- policy whose rule takes TapeLib1's media (5790).
UPDATE MMLibraryController SET LibraryControllerName = 'lcp1' WHERE LibraryControllerId = 1;
INSERT INTO MMLibraryController (LibraryControllerId, LibraryId, ClientId, LibraryControllerName) VALUES
  (2, 1, 1, 'lcp2'), (3, 2, 2, 'lcp3');
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, UserName, UserPassword, IsEnabled,
                         MaxConcurrentWriters, IsOffline, MasterPoolId, LibraryId, MagneticChunkFileIncrSizeMB) VALUES
  (2, '/srv/backup/disk2', 2, '', '', 1, 10, 0, 2, 2, 256);
INSERT INTO MMDevice (DeviceId, DeviceName) VALUES (7, '/dev/disk7');
INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (1, 7);
INSERT INTO MMDeviceController (DeviceControllerId, DeviceId, ClientId, DeviceControllerEnabled, Folder, UserName,
                                UserPassword) VALUES
  (9, 7, 2, 0, '/srv/d7', '', '');
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolEnabled, ClientId, MasterPoolId) VALUES
  (2, 'DiskLib1 pool on ma2', 1, 2, 2);
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation) VALUES
  (61, 'UID-000061', '000061L8', 1, 1, 61, 1);
INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, dataArchGrpID) VALUES
  (101, 1, 13, 1, 1, 1, 6);
INSERT INTO Schedules (id, kind, type, taskType, status, flags, templateId, description, arguments, time) VALUES
  (901, 14, 1, 14, 0, 0, 0, 'schedule of a removed media movement task', '{"taskId":9901}', 1000);
INSERT INTO MMResource (ReservationId, DriveId) VALUES (1, 3);
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation) VALUES
  (62, 'UID-000062', '000062L8', 1, 1, 61, 1);
CREATE TRIGGER medium_62_held_in_its_group BEFORE UPDATE OF SpareGroupId ON MMMedia
  WHEN OLD.MediaId = 62 AND NEW.SpareGroupId IS NOT OLD.SpareGroupId
BEGIN
  SELECT RAISE(ABORT, 'medium 62 is held in its spare media group');
END;
-- A media movement policy whose rule takes the media of TapeLib1 (library
-- 1): a copy of it takes them too, so only a user who may move them may
-- clone it.
INSERT INTO HMRule (RuleId, RuleName) VALUES (5790, 'TapeLib1 tapes');
INSERT INTO HMRuleToSchema (RuleId, SchemaId, SchemaType, Param, Flag) VALUES (5790, 0, 2, 1, 1);
INSERT INTO HMPolicy (PolicyId, PolicyName, Flag, DestinationId, InTransitId, Descript, ContainerCapacity) VALUES
  (5790, 'TapeLib1 vaulting', 0, 5802, 0, '', 0);
INSERT INTO HMPolicyToRule (PolicyId, RuleId) VALUES (5790, 5790);
-- Two empty containers (3 and 4), so that a container delete goes on past
-- its first container; a second history row of action 5801 (medium 2), so
-- that a history command goes on past its first row; and a third medium of
-- TapeLib1's unidentified media group (60, the first the group gives), so
-- that two moves of one medium out of the group both move one (a request
-- the two-writer oracle meets beside the seeds, tests/oracles/
-- TwoWriterPointsTest.cpp).
INSERT INTO MMContainer (ContainerId, ContainerName, Capacity) VALUES (3, 'Box-three', 20), (4, 'Box-four', 20);
INSERT INTO HMHistory (HistoryId, ActionId, PolicyId, MediaId, BarCode, State, SourceId, DestinationId, InTransitId,
                       UserId, StartTime, EndTime, ActionType) VALUES
  (5804, 5801, 5801, 2, '000002L8', 4, 5801, 5802, 5803, 2, datetime('now', '-40 minutes'),
   datetime('now', '-30 minutes'), 1);
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation) VALUES
  (60, 'UID-000060', '000060L8', 1, 1, 61, 1);
-- Medium 63 of TapeLib1, exported to export location 7001 "Mountain vault"
-- (which no user of ../rights.sql but the administrator manages): a recall
-- of it takes it back from there, whatever location the request names
-- (export view control, media control 142).
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, SpareGroupId, MediaLocation,
                     ExportLocationId) VALUES
  (63, 'UID-000063', '000063L8', 1, 1, 61, 2, 7001);
-- A third media agent, ma3, of a release past 14 (release id 16: 11 and
-- later), beside ma1 (release 14) and ma2 (no release stored, older than
-- 11): each branch the handlers take by a media agent's release is met (the
-- configuration-only move's engine stop, the index cache configuration of
-- media agents 11 and later, the pruning control of a store's engines).  It
-- runs the package of ma1 and ma2 on Linux in /opt/mediaagent, with an index
-- cache of its own (/opt/index3) and a deduplication store of storage policy
-- Gold's copy Primary (803) whose one partition (8031) is on its folder
-- /srv/ddb/ma3-moving (at most 256 archive files per secondary file, the
-- default), its engine running.
INSERT INTO APP_Client (id, name, net_hostname, displayName, status, releaseId, simOperatingSystemId) VALUES
  (3, 'ma3', 'ma3.example.test', 'Media agent 3', 0, 16, 3);
INSERT OR IGNORE INTO MMHost (ClientId, MMHostSoftState, MMHostEnabled) VALUES (3, 1, 1);
INSERT INTO APP_Platform (clientId, platformType, install_dir) VALUES (3, 2, '/opt/mediaagent');
INSERT INTO simInstalledPackages (id, ClientId, simPackageID, HighestSP) VALUES (803, 3, 51, 14);
INSERT INTO IdxPool (IdxPoolId, Description, AgeingDays) VALUES (830, 'pool of ma3', 15);
INSERT INTO IdxCache (IdxCacheId, IdxPoolId, IdxCacheType, Description) VALUES (830, 830, 1, 'cache of ma3');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path) VALUES (830, 830, 3, '/opt/index3');
INSERT INTO IdxCache (IdxCacheId, IdxCacheType, Description) VALUES (803, 2, 'ddb cache of ma3');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Enabled, SoftState)
  VALUES (803, 803, 3, '/srv/ddb/ma3-moving', 1, 1);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, DomionId, ClientId, FirstBackupTime, Version)
  VALUES (803, 'Gold_Ma3_DDB', 2, 3, 1700000000, 11);
INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId) VALUES (7, 803, 2);
INSERT INTO IdxSIDBSubStore (SubStoreId, SIDBStoreId, domionId, ClientId, IdxCacheId, IdxAccessPathId,
                             FirstBackupTime, Version, MaxNumOfAFsInSecFile, flags)
  VALUES (8031, 803, 2, 3, 803, 803, 1700000000, 11, 256, 4096);
