-- The media agents that user ?1 may see (SecVisibleMediaAgents) and that
-- mount path ?2 may still be shared with: those without a device controller
-- on the mount path's device (MMMountPathStateView; every visible media
-- agent when it has none), one row each in client id order; no row for an
-- unknown mount path.
WITH args(userId, mountPathId) AS (SELECT ?1, ?2),
mountPath AS (
  SELECT s.DeviceId FROM args JOIN MMMountPathStateView s ON s.MountPathId = args.mountPathId)
SELECT
  c.id AS o_mediaAgentId,
  c.name AS o_mediaAgentName,
  c.net_hostname AS o_mediaAgentNetworkName,
  COALESCE(os.OSName, '') AS o_SystemOsVersion,
  COALESCE(os.HardwareName, '') AS o_SystemHardWare,
  h.MMHostSoftState AS o_softState,
  h.MMHostEnabled AS o_enabled,
  c.displayName AS o_mediaAgentDisplayName
FROM args
JOIN mountPath mp
JOIN SecVisibleMediaAgents v ON v.UserId = args.userId
JOIN MMHost h ON h.ClientId = v.ClientId
JOIN APP_Client c ON c.id = h.ClientId
LEFT JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId
WHERE NOT EXISTS (SELECT 1 FROM MMDeviceController dc WHERE dc.DeviceId = mp.DeviceId AND dc.ClientId = c.id)
ORDER BY c.id;
