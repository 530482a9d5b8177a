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
