-- What the device path procedures give per device controller, in one place:
-- one row per MMDeviceController row.
--   ClientName, DisplayName: the media agent's names (APP_Client), '' without
--                   a client row;
--   Path:           the controller's folder; DataServerPath the same folder
--                   when the access flags (DeviceAccessType) mark a path
--                   through a data server (any of the bits 0x10, 0x20, 0x80),
--                   else '';
--   UserName:       the controller's user name as stored (it may carry a
--                   proxy part that the callers strip); the controller's
--                   password is never read;
--   ServicePack:    the highest service pack installed on the media agent,
--                   0 when none is recorded.
CREATE VIEW IF NOT EXISTS MMDeviceControllerPaths AS
  SELECT dc.DeviceControllerId, dc.DeviceControllerActive, dc.DeviceControllerEnabled, dc.DeviceAccessible,
         dc.ClientId, COALESCE(c.name, '') AS ClientName, dc.Folder AS Path, dc.UserName, dc.DeviceAccessType,
         COALESCE((SELECT MAX(p.HighestSP) FROM simInstalledPackages p WHERE p.ClientId = dc.ClientId), 0)
           AS ServicePack,
         CASE WHEN (dc.DeviceAccessType & 176) <> 0 THEN dc.Folder ELSE '' END AS DataServerPath,
         dc.DeviceId, dc.CredentialAssocId, COALESCE(c.displayName, '') AS DisplayName
  FROM MMDeviceController dc
  LEFT JOIN APP_Client c ON c.id = dc.ClientId;
