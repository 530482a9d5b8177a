-- The device controllers of storage pool ?2's storage (MMStoragePoolControllers:
-- the mount paths of its libraries, their devices and those devices'
-- controllers) on the libraries that user ?1 may see (SecVisibleLibraries),
-- one row each in library, mount path, then controller id order, so that a
-- caller keeping the last row's library and mount path always keeps the
-- same.  Paths, user name, service pack and names as MMDeviceControllerPaths
-- gives them.  The third input, 0 from every caller, selects nothing.
WITH args(userId, storagePoolId, third) AS (SELECT ?1, ?2, ?3)
SELECT
  dp.DeviceControllerId AS deviceControllerId,
  dp.DeviceControllerActive AS deviceControllerActive,
  dp.DeviceControllerEnabled AS deviceControllerEnabled,
  dp.DeviceAccessible AS deviceAccessible,
  dp.ClientId AS MAClientId,
  dp.ClientName AS MAClientName,
  dp.Path AS deviceControllerPath,
  dp.UserName AS deviceControllerUser,
  dp.DeviceAccessType AS readWriteAccess,
  dp.ServicePack AS servicePack,
  dp.DataServerPath AS dataServerPath,
  dp.DeviceId AS deviceId,
  ml.LibraryId AS libraryId,
  ml.AliasName AS libraryAliasName,
  mp.MountPathId AS mountPathId,
  mp.MountPathName AS mountPathName,
  dp.DisplayName AS MADisplayName
FROM args
JOIN MMStoragePoolControllers pc ON pc.StoragePoolId = args.storagePoolId
JOIN SecVisibleLibraries v ON v.UserId = args.userId AND v.LibraryId = pc.LibraryId
JOIN MMDeviceControllerPaths dp ON dp.DeviceControllerId = pc.DeviceControllerId
JOIN MMLibrary ml ON ml.LibraryId = pc.LibraryId
JOIN MMMountPath mp ON mp.MountPathId = pc.MountPathId
ORDER BY pc.LibraryId, pc.MountPathId, pc.DeviceControllerId;
