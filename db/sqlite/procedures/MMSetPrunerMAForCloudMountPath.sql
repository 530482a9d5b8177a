-- Marks the data paths that serve mount path ?1 as pruner media agent paths:
-- bit 0x1000 (4096) of MMDataPath.Flag on every data path whose drive pool
-- is in the mount path's master pool, that is the data paths of the copies
-- that write to it.  o_retCode is 0 when the mount path exists (the bit is
-- then set on each of its data paths, none when it has none), and -1, with
-- nothing changed, for an unknown mount path.
UPDATE MMDataPath SET Flag = Flag | 4096
WHERE DrivePoolId IN (
  SELECT dp.DrivePoolId FROM MMMountPath mp JOIN MMDrivePool dp ON dp.MasterPoolId = mp.MasterPoolId
  WHERE mp.MountPathId = ?1 AND mp.MasterPoolId <> 0);
SELECT CASE WHEN EXISTS (SELECT 1 FROM MMMountPath WHERE MountPathId = ?1) THEN 0 ELSE -1 END AS o_retCode;
