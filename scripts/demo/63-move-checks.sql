-- Mount path 1 (/srv/backup/disk1 of the disk library) on device 63,
-- reached by ma2 in /mnt with every access bit and by ma1 in /srv with
-- write access alone, so the move's media agent list names ma2 first.
INSERT INTO MMDevice (DeviceId, DeviceName, DeviceEnabled) VALUES (63, '/dev/sdc', 1);
INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (1, 63);
INSERT INTO MMDeviceController (DeviceControllerId, ClientId, DeviceId, DeviceControllerActive,
                                DeviceControllerEnabled, DeviceAccessible, DeviceAccessType, Folder) VALUES
  (63, 1, 63, 1, 1, 1, 2, '/srv'),
  (64, 2, 63, 1, 1, 1, 14, '/mnt');
