-- The rows of the mount path list procedures (MMS2getMountPathListForLib and
-- MMS2getMountPathListForLibAndMA), in their column order: one row per mount
-- path and media agent that reaches it (a client with a device controller of
-- the mount path's device; its lowest DeviceControllerId when it has
-- several), or one row with o_clientId 0 when none does.  o_baseFolder is
-- that controller's folder.  The reservation columns are those of the mount
-- path's first reservation job (lowest ReservationId, then job id), the same
-- on every row of the mount path, 0 without one.  States, space, device and
-- log caching come from MMMountPathStateView.  Rows are not ordered here.
CREATE VIEW MMMountPathListView AS
WITH
  mountPathClient(DeviceId, DeviceControllerId) AS (
    SELECT DeviceId, MIN(DeviceControllerId) FROM MMDeviceController GROUP BY DeviceId, ClientId)
SELECT
  s.MountPathId AS o_mountPathId,
  s.MountPathName AS o_mountPathName,
  COALESCE(dc.Folder, '') AS o_baseFolder,
  s.IsEnabled AS o_isEnabled,
  s.IsOffline AS o_isOffline,
  s.OfflineReason AS o_offlineReason,
  s.FreeSpaceMB AS o_freeBytesMB,
  s.MountPathTypeId AS o_mountPathType,
  s.MediaId AS o_mediaId,
  COALESCE(dc.ClientId, 0) AS o_clientId,
  COALESCE(c.name, '') AS o_clientName,
  COALESCE(c.net_hostname, '') AS o_net_HostName,
  COALESCE(rj.InUse, 0) AS o_InUse,
  COALESCE(rj.JobId_h * 4294967296 + (rj.JobId_l & 4294967295), 0) AS o_jobId,
  COALESCE(rj.Priority, 0) AS o_Priority,
  COALESCE(rj.ReserveBitMask, 0) AS o_ReserveBitMask,
  COALESCE(rj.ReleaseTime, 0) AS o_ReleaseTime,
  COALESCE(rj.LogicalReleased, 0) AS o_LogicalRelease,
  s.TotalSpaceMB AS o_totalSpaceMB,
  s.DriveId AS o_driveId,
  s.DeviceTypeId AS o_deviceTypeId,
  s.MagneticSpaceRsrvInMB AS o_reseveSpaceInMB,
  s.MaxDataToWriteMB AS o_maxDataToWriteInMB,
  s.UsedForLogCaching AS o_MPUsedForLogCaching
FROM MMMountPathStateView s
LEFT JOIN mountPathClient pc ON pc.DeviceId = s.DeviceId AND s.DeviceId <> 0
LEFT JOIN MMDeviceController dc ON dc.DeviceControllerId = pc.DeviceControllerId
LEFT JOIN APP_Client c ON c.id = dc.ClientId
LEFT JOIN MMResourceToJob rj ON rj.rowid = (
  SELECT j.rowid FROM MMResource r JOIN MMResourceToJob j ON j.ReservationId = r.ReservationId
  WHERE r.MountPathId = s.MountPathId
  ORDER BY r.ReservationId, j.JobId_h, j.JobId_l LIMIT 1);
