-- The drive pools of master drive pool ?2 in drive pool id order, kept to
-- those of library ?1 (through the master pool) and of media agent ?3 (the
-- pool's client); a library or media agent id of 0 restricts nothing.
--   media agent: the client the pool names; o_hostName is its client name
--                (callers look the client's platform up by it), and
--                o_hostClientName the name it is shown under;
--   NDMP host:   the client NDMPHostId names, '' when there is none;
--   drives:      distinct drives with a controller row in the pool.
WITH args(libraryId, masterPoolId, mediaAgentId) AS (SELECT ?1, ?2, ?3)
SELECT
  dp.DrivePoolId AS o_drivePoolId,
  dp.DrivePoolName AS o_drivePoolName,
  dp.DrivePoolSoftState AS o_softState,
  dp.DrivePoolEnabled AS o_enabled,
  dp.DrivePoolType AS o_drivePoolType,
  dp.ClientId AS o_hostClientId,
  COALESCE(ma.name, '') AS o_hostName,
  dp.NDMPHostId AS o_NDMPHostId,
  COALESCE(nh.name, '') AS o_NDMPHostName,
  (SELECT COUNT(DISTINCT mc.DriveId) FROM MMDriveController mc
   WHERE mc.DrivePoolId = dp.DrivePoolId) AS o_totalDrives,
  COALESCE(ma.displayName, '') AS o_hostClientName
FROM args
JOIN MMDrivePool dp ON dp.MasterPoolId = args.masterPoolId
LEFT JOIN MMMasterPool mp ON mp.MasterPoolId = dp.MasterPoolId
LEFT JOIN APP_Client ma ON ma.id = dp.ClientId
LEFT JOIN APP_Client nh ON nh.id = dp.NDMPHostId AND dp.NDMPHostId <> 0
WHERE (args.libraryId = 0 OR mp.LibraryId = args.libraryId)
  AND (args.mediaAgentId = 0 OR dp.ClientId = args.mediaAgentId)
ORDER BY dp.DrivePoolId;
