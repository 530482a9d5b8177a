-- Mount path details from MMMountPathStateView (readiness, space and the
-- controller summary are worked out there): library ?1 with mount path 0
-- gives every mount path of the library, library 0 with mount path ?2 that
-- mount path, both ids the mount path only if it is in that library, and
-- neither id no row.  Mount path id order.
WITH args(libraryId, mountPathId) AS (SELECT ?1, ?2)
SELECT
  s.MountPathId AS o_mountPathId,
  s.LibraryId AS o_libraryId,
  s.IsEnabled AS o_isEnabled,
  s.IsOffline AS o_isOffline,
  s.MaxConcurrentWriters AS o_maxConcurrentWriters,
  s.MountPathTypeId AS o_mountPathTypeId,
  s.Attribute AS o_attribute,
  s.MagneticSpaceRsrvInMB AS o_reserveSpaceMB,
  s.MaxDataToWriteMB AS o_maxDataToWriteMB,
  s.DeviceId AS o_deviceId,
  s.DeviceTypeId AS o_deviceTypeId,
  s.DeviceEnabled AS o_isDeviceEnabled,
  s.DeviceBroken AS o_isDeviceBroken,
  s.TotalSpaceMB AS o_totalSpaceMB,
  s.FreeSpaceMB AS o_freeSpaceMB,
  s.LibraryOnline AS o_isLibraryOnline,
  s.AnyControllerEnabled AS o_isAnyDeviceControllerEnabled,
  s.AnyControllerWriteAccess AS o_isAnyDeviceControllerHasWriteAccess,
  s.AnyControllerWriteAccessAndEnabled AS o_isAnyDeviceControllerHasWriteAccessAndEnabled,
  s.AnyControllerPowerManaged AS o_isAnyDeviceControllerPowerManaged,
  s.AnyControllerWriteAccessAndPowerManaged AS o_isAnyDeviceControllerHasWriteAccessAndPowerManaged,
  s.IsReady AS o_isReady,
  s.IsReadyToWrite AS o_isReadyToWrite,
  s.ControllerExists AS o_isDeviceControllerExists,
  s.CredentialId AS o_credentialId,
  s.CredentialName AS o_credentialName
FROM args
JOIN MMMountPathStateView s
  ON (args.libraryId = 0 OR s.LibraryId = args.libraryId)
 AND (args.mountPathId = 0 OR s.MountPathId = args.mountPathId)
WHERE args.libraryId <> 0 OR args.mountPathId <> 0
ORDER BY s.MountPathId;
