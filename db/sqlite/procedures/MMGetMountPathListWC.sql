-- The mount paths of library ?1 for the XML views, one row each in mount
-- path id order, from MMMountPathStateView:
--   o_isOnline:    1 when the mount path is not offline;
--   o_jobIdList:   the distinct job ids of the mount path's reservations in
--                  ascending order, joined by ',';
--   o_maNameList:  the distinct client names of the media agents with a
--                  controller of its device, in name order, joined by ',';
--                  both lists are NULL, never '', when there is nothing;
--   RP store:      on a library of type 10 the mount path's RP store (its
--                  lowest RPStoreId) with its space limits, else 0;
--   o_isDeviceOrControllersOffline: 1 when the mount path is offline and
--                  has a device that is disabled, broken or reachable
--                  through no enabled and accessible controller.
WITH args(libraryId) AS (SELECT ?1)
SELECT
  s.MountPathId AS o_mountPathId,
  s.MountPathName AS o_mountPathName,
  s.MountPathTypeId AS o_mountPathType,
  s.DeviceName AS o_deviceName,
  s.DeviceId AS o_deviceId,
  s.IsOffline = 0 AS o_isOnline,
  (SELECT group_concat(jobId, ',') FROM (
     SELECT DISTINCT j.JobId_h * 4294967296 + (j.JobId_l & 4294967295) AS jobId
     FROM MMResource r JOIN MMResourceToJob j ON j.ReservationId = r.ReservationId
     WHERE r.MountPathId = s.MountPathId ORDER BY jobId)) AS o_jobIdList,
  (SELECT group_concat(name, ',') FROM (
     SELECT DISTINCT c.name AS name
     FROM MMDeviceController dc JOIN APP_Client c ON c.id = dc.ClientId
     WHERE dc.DeviceId = s.DeviceId AND s.DeviceId <> 0 AND c.name <> '' ORDER BY c.name)) AS o_maNameList,
  COALESCE(rp.RPStoreId, 0) AS o_rpStoreId,
  COALESCE(rp.MinSpacePerRPStoreGB, 0) AS o_minspacePerRPStoreGB,
  COALESCE(rp.MaxSpacePerRPStoreGB, 0) AS o_maxspacePerRPStoreGB,
  s.UsedForLogCaching AS o_MPUsedForLogCaching,
  s.OfflineReason AS o_MountPathOfflineReason,
  s.IsOffline <> 0 AND s.DeviceId <> 0
    AND (s.DeviceEnabled <= 0 OR s.DeviceBroken <> 0 OR NOT s.AnyControllerUsable) AS o_isDeviceOrControllersOffline
FROM args
JOIN MMMountPathStateView s ON s.LibraryId = args.libraryId
JOIN MMLibrary ml ON ml.LibraryId = s.LibraryId
LEFT JOIN MMRPStore rp ON ml.LibraryTypeId = 10 AND rp.RPStoreId = (
  SELECT MIN(r.RPStoreId) FROM MMRPStore r WHERE r.MountPathId = s.MountPathId)
ORDER BY s.MountPathId;
