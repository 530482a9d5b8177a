-- One row per mount path with what the mount path and disk device procedures
-- derive from it, so that they all read it the same way:
--   device:      the mount path's storage device, the lowest DeviceId of
--                MMMountPathToStorageDevice (DeviceId 0, name '' and zeros
--                when it has none);
--   space:       its media side's TotalSpaceMB and FreeBytesMB; FreeSpaceMB
--                is -1 (unknown) on a type 7 mount path whose media side is
--                missing or holds exactly 1048576, the value an external
--                remote host reports;
--   drive:       the lowest DriveId of the drives holding its medium;
--   controllers: over the device controllers of its device, "write access"
--                is bit 0x4 of DeviceAccessType, "usable" is enabled and
--                accessible (both greater than 0), and "power managed" is a
--                media agent with an enabled MMPowerMgmtHost row;
--   library:     LibraryOnline is MMLibraryListView's IsOnline;
--   readiness:   IsReady when the mount path is enabled and not offline,
--                its device enabled and not broken, its library online and
--                some controller usable; IsReadyToWrite when, besides, some
--                usable controller has write access;
--   log caching: bit 0x400000 of the mount path's Attribute;
--   credential:  the APP_CredentialAssoc row of entity type 52 (a mount
--                path) for the mount path, with its credential's name.
CREATE VIEW MMMountPathStateView AS
WITH
  mountDevice(MountPathId, DeviceId) AS (
    SELECT MountPathId, MIN(DeviceId) FROM MMMountPathToStorageDevice GROUP BY MountPathId),
  controllers(DeviceId, Enabled, WriteAccess, WriteAccessAndEnabled, PowerManaged, WriteAccessAndPowerManaged,
              Usable, Writable) AS (
    SELECT dc.DeviceId,
           MAX(dc.DeviceControllerEnabled > 0),
           MAX((dc.DeviceAccessType & 4) <> 0),
           MAX(dc.DeviceControllerEnabled > 0 AND (dc.DeviceAccessType & 4) <> 0),
           MAX(pm.HostId IS NOT NULL),
           MAX((dc.DeviceAccessType & 4) <> 0 AND pm.HostId IS NOT NULL),
           MAX(dc.DeviceControllerEnabled > 0 AND dc.DeviceAccessible > 0),
           MAX(dc.DeviceControllerEnabled > 0 AND dc.DeviceAccessible > 0 AND (dc.DeviceAccessType & 4) <> 0)
    FROM MMDeviceController dc
    LEFT JOIN MMPowerMgmtHost pm ON pm.HostId = dc.ClientId AND pm.isEnabled > 0
    GROUP BY dc.DeviceId),
  -- The mount path's own columns are named one by one: UserPassword stays out.
  state AS (
    SELECT mp.MountPathId, mp.MountPathName, mp.LibraryId, mp.MasterPoolId, mp.IsEnabled, mp.IsOffline,
           mp.OfflineReason, mp.MountPathTypeId, mp.Attribute, mp.MaxConcurrentWriters,
           mp.MagneticSpaceRsrvInMB, mp.MaxDataToWriteMB,
           COALESCE(ms.MediaId, 0) AS MediaId,
           COALESCE(ms.TotalSpaceMB, 0) AS TotalSpaceMB,
           CASE WHEN mp.MountPathTypeId = 7 AND (ms.FreeBytesMB IS NULL OR ms.FreeBytesMB = 1048576) THEN -1
                ELSE COALESCE(ms.FreeBytesMB, 0) END AS FreeSpaceMB,
           COALESCE((SELECT MIN(dr.DriveId) FROM MMDrive dr WHERE dr.MediaId = ms.MediaId AND ms.MediaId <> 0), 0)
             AS DriveId,
           COALESCE(d.DeviceId, 0) AS DeviceId,
           COALESCE(d.DeviceName, '') AS DeviceName,
           COALESCE(d.DeviceTypeId, 0) AS DeviceTypeId,
           COALESCE(d.DeviceEnabled, 0) AS DeviceEnabled,
           COALESCE(d.DeviceBroken, 0) AS DeviceBroken,
           COALESCE(lv.IsOnline, 0) AS LibraryOnline,
           c.DeviceId IS NOT NULL AS ControllerExists,
           COALESCE(c.Enabled, 0) AS AnyControllerEnabled,
           COALESCE(c.WriteAccess, 0) AS AnyControllerWriteAccess,
           COALESCE(c.WriteAccessAndEnabled, 0) AS AnyControllerWriteAccessAndEnabled,
           COALESCE(c.PowerManaged, 0) AS AnyControllerPowerManaged,
           COALESCE(c.WriteAccessAndPowerManaged, 0) AS AnyControllerWriteAccessAndPowerManaged,
           COALESCE(c.Usable, 0) AS AnyControllerUsable,
           COALESCE(c.Writable, 0) AS AnyControllerWritable,
           (mp.Attribute & 4194304) <> 0 AS UsedForLogCaching,
           COALESCE(cr.credentialId, 0) AS CredentialId,
           COALESCE(cr.credentialName, '') AS CredentialName
    FROM MMMountPath mp
    LEFT JOIN MMMediaSide ms ON ms.MediaSideId = mp.MediaSideId
    LEFT JOIN MMLibraryListView lv ON lv.LibraryId = mp.LibraryId
    LEFT JOIN mountDevice md ON md.MountPathId = mp.MountPathId
    LEFT JOIN MMDevice d ON d.DeviceId = md.DeviceId
    LEFT JOIN controllers c ON c.DeviceId = d.DeviceId
    LEFT JOIN APP_CredentialAssoc ca ON ca.entityType = 52 AND ca.entityId = mp.MountPathId
    LEFT JOIN APP_Credentials cr ON cr.credentialId = ca.credentialId),
  ready AS (
    SELECT state.*,
           IsEnabled > 0 AND IsOffline = 0 AND DeviceEnabled > 0 AND DeviceBroken = 0 AND LibraryOnline
             AND AnyControllerUsable AS IsReady
    FROM state)
SELECT ready.*, IsReady AND AnyControllerWritable AS IsReadyToWrite
FROM ready;

-- MMLibraryLogCaching: a library is used for log caching when one of its
-- mount paths is (UsedForLogCaching above); one row per library with mount
-- paths.
CREATE VIEW IF NOT EXISTS MMLibraryLogCaching (LibraryId, UsedForLogCaching) AS
  SELECT LibraryId, MAX(UsedForLogCaching) FROM MMMountPathStateView GROUP BY LibraryId;
