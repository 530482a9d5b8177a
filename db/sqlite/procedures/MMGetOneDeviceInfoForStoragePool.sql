-- The device controllers of storage pool ?2's storage (MMStoragePoolControllers:
-- the mount paths of its libraries, their devices and those devices'
-- controllers) on the libraries that user ?1 may see (SecVisibleLibraries),
-- one row each in library, mount path, then controller id order, so that a
-- caller keeping the last row's library and mount path always keeps the
-- same.  The third input, 0 from every caller, selects nothing.
--   deviceControllerPath: the controller's folder; dataServerPath the same
--                         folder when the access flags mark a path through a
--                         data server (any of the bits 0x10, 0x20, 0x80),
--                         else '';
--   deviceControllerUser: the controller's user name as stored (it may carry
--                         a proxy part that the callers strip); the
--                         controller's password is never read;
--   servicePack:          the highest service pack installed on the media
--                         agent, 0 when none is recorded.
WITH args(userId, storagePoolId, third) AS (SELECT ?1, ?2, ?3)
SELECT
  dc.DeviceControllerId AS deviceControllerId,
  dc.DeviceControllerActive AS deviceControllerActive,
  dc.DeviceControllerEnabled AS deviceControllerEnabled,
  dc.DeviceAccessible AS deviceAccessible,
  dc.ClientId AS MAClientId,
  COALESCE(c.name, '') AS MAClientName,
  dc.Folder AS deviceControllerPath,
  dc.UserName AS deviceControllerUser,
  dc.DeviceAccessType AS readWriteAccess,
  COALESCE((SELECT MAX(p.HighestSP) FROM simInstalledPackages p WHERE p.ClientId = dc.ClientId), 0) AS servicePack,
  CASE WHEN (dc.DeviceAccessType & 176) <> 0 THEN dc.Folder ELSE '' END AS dataServerPath,
  dc.DeviceId AS deviceId,
  ml.LibraryId AS libraryId,
  ml.AliasName AS libraryAliasName,
  mp.MountPathId AS mountPathId,
  mp.MountPathName AS mountPathName,
  COALESCE(c.displayName, '') AS MADisplayName
FROM args
JOIN MMStoragePoolControllers pc ON pc.StoragePoolId = args.storagePoolId
JOIN SecVisibleLibraries v ON v.UserId = args.userId AND v.LibraryId = pc.LibraryId
JOIN MMDeviceController dc ON dc.DeviceControllerId = pc.DeviceControllerId
JOIN MMLibrary ml ON ml.LibraryId = pc.LibraryId
JOIN MMMountPath mp ON mp.MountPathId = pc.MountPathId
LEFT JOIN APP_Client c ON c.id = dc.ClientId
ORDER BY pc.LibraryId, pc.MountPathId, pc.DeviceControllerId;
