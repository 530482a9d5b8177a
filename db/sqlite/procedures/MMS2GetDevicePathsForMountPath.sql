-- The device controllers of mount path ?1's device (MMMountPathStateView),
-- one row each in DeviceControllerId order, so a caller that takes the first
-- data-server row always takes the same one.  Paths, user name, service
-- pack and names as MMDeviceControllerPaths gives them; the credential is
-- the association the controller names (CredentialAssocId), 0 and ''
-- without one.
WITH args(mountPathId) AS (SELECT ?1)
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
  COALESCE(cr.credentialId, 0) AS credentialId,
  COALESCE(cr.credentialName, '') AS credentialName,
  dp.DisplayName AS MADisplayName
FROM args
JOIN MMMountPathStateView s ON s.MountPathId = args.mountPathId AND s.DeviceId <> 0
JOIN MMDeviceControllerPaths dp ON dp.DeviceId = s.DeviceId
LEFT JOIN APP_CredentialAssoc ca ON ca.assocId = dp.CredentialAssocId AND dp.CredentialAssocId <> 0
LEFT JOIN APP_Credentials cr ON cr.credentialId = ca.credentialId
ORDER BY dp.DeviceControllerId;
