-- Storage pool libraries: "Archive Pool" (policy 62, copy 162) writes to
-- TapeLib1 through drive pool 1, so its details list that library with its
-- tape summary and drives.
INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, DataPathId) VALUES (162, 1, 1, 62);

-- Global storage pools: DiskLib1's mount path reaches its storage through
-- controllers of ma1 and ma2, each with a drive pool in DiskLib1's master
-- pool, so the device paths of "Scale Pool" carry their drive limits.
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolEnabled, ClientId, MasterPoolId, MaxDrivesToSwitch) VALUES
  (621, 'DiskLib1 pool on ma1', 1, 1, 2, 3),
  (622, 'DiskLib1 pool on ma2', 1, 2, 2, 3);
