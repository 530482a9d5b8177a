-- Master drive pool ?1 in one row (none when it does not exist): its stored
-- drive count, the reservations of the pool whose job was not interrupted
-- (rows, not distinct drives), the drives of the pool that are ready,
-- enabled, not broken and need no cleaning, its settings and description.
SELECT
  mm.TotalDrives AS o_totalDrives,
  (SELECT COUNT(*) FROM MMResource r
   WHERE r.MasterPoolId = ?1 AND r.HasJobInterrupted = 0) AS o_reservedDrives,
  (SELECT COUNT(*) FROM MMDrive md
   WHERE md.MasterPoolId = mm.MasterPoolId AND md.DriveSoftState = 1 AND md.DriveEnabled = 1
     AND md.DriveBroken = 0 AND md.CleaningRequired = 0) AS o_goodDrives,
  mm.MaxSwitchForHost AS o_maxSwitchForHost,
  mm.MasterPoolSoftState AS o_softState,
  mm.MasterPoolEnabled AS o_enabled,
  mm.Descript AS o_description
FROM MMMasterPool mm
WHERE mm.MasterPoolId = ?1;
