-- A second disk library with two mount paths: /srv/backup/disk2a on device
-- 51, reached by ma1 and ma2 (enabled, accessible controllers, so the mount
-- path shows ready), and /srv/backup/disk2b, a local folder without a
-- device.  Each media agent has a drive pool in the library's master pool.
INSERT INTO MMMediaType (MediaTypeId, MediaTypeName, IsCleaningMedia, NumberOfSides, MaxUncompressCapacityMB) VALUES
  (51, 'Disk volume', 0, 1, 0);
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryEnabled, LibrarySoftState, LibraryTypeId) VALUES
  (5, 'DiskLib2', 'Disk library two', 1, 1, 3);
INSERT INTO MMMasterPool (MasterPoolId, MasterPoolName, MasterPoolEnabled, LibraryId) VALUES
  (5, 'DiskLib2 pool', 1, 5);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolEnabled, ClientId, MasterPoolId, MaxDrivesToSwitch) VALUES
  (51, 'DiskLib2 pool on ma1', 1, 1, 5, 4),
  (52, 'DiskLib2 pool on ma2', 1, 2, 5, 2);
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaTypeId, LibraryId, Descript) VALUES
  (51, 'UID-DISK2A', 'DISK2A', 51, 5, 'Daily backups of the file servers'),
  (52, 'UID-DISK2B', 'DISK2B', 51, 5, '');
INSERT INTO MMMediaSide (MediaSideId, MediaId, SideName, TotalSpaceMB, FreeBytesMB) VALUES
  (51, 51, 'A', 2000000, 1500000),
  (52, 52, 'A', 500000, 420000);
INSERT INTO MMDevice (DeviceId, DeviceName, DeviceEnabled, UniqueId, LUN) VALUES
  (51, '/dev/sdb', 1, 'wwn-0x5000c500a1b2c3d4', 0);
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, IsEnabled, MaxConcurrentWriters, MountPathTypeId,
                         MasterPoolId, LibraryId) VALUES
  (51, '/srv/backup/disk2a', 51, 1, 20, 2, 5, 5),
  (52, '/srv/backup/disk2b', 52, 1, 10, 3, 5, 5);
INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (51, 51);
INSERT INTO MMDeviceController (DeviceControllerId, ClientId, DeviceId, DeviceControllerActive,
                                DeviceControllerEnabled, DeviceAccessible, DeviceAccessType, Folder) VALUES
  (51, 1, 51, 1, 1, 1, 6, '/srv/backup/disk2a'),
  (52, 2, 51, 0, 1, 1, 6, '/mnt/disk2a');
