-- The drive pools that drive ?1 belongs to through its controllers, each
-- once in pool id order, with the pool's media agent (the client the pool
-- names; empty names when that client is missing).
SELECT DISTINCT
  mp.DrivePoolId AS drivePoolId,
  mp.DrivePoolName AS drivePoolName,
  mp.ClientId AS mediaAgentId,
  COALESCE(cl.name, '') AS mediaAgentName,
  COALESCE(cl.displayName, '') AS mediaAgentDisplayName
FROM MMDriveController mc
JOIN MMDrivePool mp ON mp.DrivePoolId = mc.DrivePoolId
LEFT JOIN APP_Client cl ON cl.id = mp.ClientId
WHERE mc.DriveId = ?1
ORDER BY mp.DrivePoolId;
