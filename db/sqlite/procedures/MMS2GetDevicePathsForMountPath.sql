-- The device controllers of mount path ?1's device (MMMountPathStateView),
-- one row each in DeviceControllerId order, so a caller that takes the first
-- data-server row always takes the same one:
--   deviceControllerPath: the controller's folder; dataServerPath the same
--                         folder when the access flags mark a path through a
--                         data server (any of the bits 0x10, 0x20, 0x80),
--                         else '';
--   deviceControllerUser: the controller's user name as stored (it may carry
--                         a proxy part that the callers strip); the
--                         controller's password is never read;
--   servicePack:          the highest service pack installed on the media
--                         agent, 0 when none is recorded;
--   credential:           the association the controller names
--                         (CredentialAssocId), 0 and '' without one.
WITH args(mountPathId) AS (SELECT ?1)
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
  COALESCE(cr.credentialId, 0) AS credentialId,
  COALESCE(cr.credentialName, '') AS credentialName,
  COALESCE(c.displayName, '') AS MADisplayName
FROM args
JOIN MMMountPathStateView s ON s.MountPathId = args.mountPathId AND s.DeviceId <> 0
JOIN MMDeviceController dc ON dc.DeviceId = s.DeviceId
LEFT JOIN APP_Client c ON c.id = dc.ClientId
LEFT JOIN APP_CredentialAssoc ca ON ca.assocId = dc.CredentialAssocId AND dc.CredentialAssocId <> 0
LEFT JOIN APP_Credentials cr ON cr.credentialId = ca.credentialId
ORDER BY dc.DeviceControllerId;
