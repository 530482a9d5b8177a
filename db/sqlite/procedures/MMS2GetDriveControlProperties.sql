-- The controllers of drive ?1, one row each in controller id order, with
-- the client that hosts the controller and the drive pool it serves.  The
-- database keeps no liveness of a controller: alive is 0 (as the drive
-- information query reports it).
SELECT
  mc.DriveControllerId AS o_DriveControllerId,
  mc.DriveControllerName AS o_DriveControllerName,
  mc.ClientId AS o_DriveControllerHostClientId,
  COALESCE(cl.name, '') AS o_DriveControllerHostName,
  mc.DriveControllerActive AS o_IsDriveControllerActive,
  mc.DriveControllerSoftState AS o_DriveControllerSoftState,
  0 AS o_IsDriveControllerAlive,
  mc.SCSIId AS o_DriveControllerSCSIId,
  mc.AccessPath AS o_DriveAccessPath,
  mc.DriveControllerEnabled AS o_DriveControllerEnabled,
  mc.DrivePoolId AS o_DrivePoolId,
  COALESCE(mp.DrivePoolName, '') AS o_DrivePoolName,
  COALESCE(mp.DrivePoolType, 0) AS o_DrivePoolTypeId,
  mc.DriveAccessible AS o_DriveAccessible
FROM MMDriveController mc
LEFT JOIN APP_Client cl ON cl.id = mc.ClientId
LEFT JOIN MMDrivePool mp ON mp.DrivePoolId = mc.DrivePoolId
WHERE mc.DriveId = ?1
ORDER BY mc.DriveControllerId;
