-- The device controllers of mount path ?1's device (MMMountPathStateView),
-- one row each in DeviceControllerId order.  The type ?2 selects nothing:
-- the move check passes 4 for every mount path and gets the rows the mount
-- path's own type gives.
--   o_MMHostId:    the media agent's MMHost row (its ClientId), 0 without one;
--   o_Path:        the controller's folder;
--   o_drivePoolId: the media agent's drive pool in the mount path's master
--                  pool (its lowest DrivePoolId), 0 without one;
--   o_maxWriters:  that drive pool's MaxDrivesToSwitch, the most writers it
--                  lets through.
WITH args(mountPathId, mountPathType) AS (SELECT ?1, ?2)
SELECT
  dc.ClientId AS o_ClientId,
  COALESCE(h.ClientId, 0) AS o_MMHostId,
  COALESCE(c.name, '') AS o_ClientName,
  dc.DeviceId AS o_DeviceId,
  dc.DeviceControllerId AS o_DeviceControllerId,
  dc.DeviceControllerActive AS o_IsDeviceControllerActive,
  dc.SNRVolumeId AS o_SNRVolumeId,
  dc.DeviceControllerEnabled AS o_IsDeviceControllerEnabled,
  dc.DeviceAccessible AS o_IsDeviceAccessible,
  s.DeviceName AS o_DeviceName,
  dc.Folder AS o_Path,
  COALESCE(dp.DrivePoolId, 0) AS o_drivePoolId,
  COALESCE(dp.MaxDrivesToSwitch, 0) AS o_maxWriters
FROM args
JOIN MMMountPathStateView s ON s.MountPathId = args.mountPathId AND s.DeviceId <> 0
JOIN MMDeviceController dc ON dc.DeviceId = s.DeviceId
LEFT JOIN MMHost h ON h.ClientId = dc.ClientId
LEFT JOIN APP_Client c ON c.id = dc.ClientId
LEFT JOIN MMDrivePool dp ON dp.DrivePoolId = (
  SELECT MIN(p.DrivePoolId) FROM MMDrivePool p
  WHERE p.ClientId = dc.ClientId AND p.MasterPoolId = s.MasterPoolId AND s.MasterPoolId <> 0)
ORDER BY dc.DeviceControllerId;
