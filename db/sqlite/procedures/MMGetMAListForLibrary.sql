-- The media agents of library ?2 that user ?1 may see (SecVisibleMediaAgents),
-- one row each in client id order.  A library's media agents are those of
-- MMLibraryMediaAgents (library controllers and drive pools) and the device
-- controllers of its mount paths' devices (MMMountPathStateView).
WITH args(userId, libraryId) AS (SELECT ?1, ?2),
libraryAgents(ClientId) AS (
  SELECT la.ClientId FROM args JOIN MMLibraryMediaAgents la ON la.LibraryId = args.libraryId
  UNION
  SELECT dc.ClientId
  FROM args
  JOIN MMMountPathStateView s ON s.LibraryId = args.libraryId
  JOIN MMDeviceController dc ON dc.DeviceId = s.DeviceId)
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
JOIN libraryAgents la
JOIN SecVisibleMediaAgents v ON v.ClientId = la.ClientId AND v.UserId = args.userId
JOIN MMHost h ON h.ClientId = la.ClientId
JOIN APP_Client c ON c.id = la.ClientId
LEFT JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId
ORDER BY c.id;
