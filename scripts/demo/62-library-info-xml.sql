-- Storage pool libraries: "Archive Pool" (policy 62, copy 162) writes to
-- TapeLib1 through drive pool 1, so its details list that library with its
-- tape summary and drives.
INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, DataPathId) VALUES (162, 1, 1, 62);
