-- The storage device of mount path ?1 (MMMountPathStateView) in one row,
-- none when the mount path has no device.  The type ?2 selects nothing: the
-- device is the mount path's whatever type the caller passes.
--   o_DeviceAliasName: the device's name;
--   capacity:          the total and free space (MB) of the media sides of
--                      every mount path on the device;
--   o_FSType:          no table here holds a device's file system type: ''.
WITH args(mountPathId, mountPathType) AS (SELECT ?1, ?2)
SELECT
  d.DeviceName AS o_DeviceAliasName,
  d.DeviceEnabled AS o_IsDeviceEnabled,
  d.DeviceId AS o_DeviceId,
  d.DeviceBroken AS o_IsDeviceBroken,
  d.OfflineReason AS o_DeviceOfflineReason,
  COALESCE(space.TotalMB, 0) AS o_TotalCapacity,
  COALESCE(space.FreeMB, 0) AS o_FreeSpaceCapacity,
  d.UniqueId AS o_UniqueId,
  d.UniqueIdType AS o_UniqueIdType,
  d.LUN AS o_LUN,
  '' AS o_FSType,
  d.Attributes AS o_DeviceAttributes
FROM args
JOIN MMMountPathStateView s ON s.MountPathId = args.mountPathId
JOIN MMDevice d ON d.DeviceId = s.DeviceId
LEFT JOIN (
  SELECT m2d.DeviceId, SUM(ms.TotalSpaceMB) AS TotalMB, SUM(ms.FreeBytesMB) AS FreeMB
  FROM MMMountPathToStorageDevice m2d
  JOIN MMMountPath mp ON mp.MountPathId = m2d.MountPathId
  JOIN MMMediaSide ms ON ms.MediaSideId = mp.MediaSideId
  GROUP BY m2d.DeviceId) space ON space.DeviceId = d.DeviceId;
