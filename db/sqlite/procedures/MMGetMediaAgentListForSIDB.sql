-- The media agents (MMHost) that user ?3 may see (SecVisibleMediaAgents: a
-- right on the media agent, or the administrator; user 0 sees none), one row
-- per regular index cache path of each (IdxCache type 1, one row with '' when
-- it has none), ordered by client id and then path.  Only the local Domion's
-- media agents are held here, and the rights rule covers only the local
-- Domion: a Domion id ?1 other than 2 (or 0, which names it) gives no row.
-- A store id ?2 that names no store gives no row; 0 is a store not yet made.
-- Operating system and hardware come from simOperatingSystem; a virtual
-- client is one with a proxy in App_VirtualClientProxy, as the media agent
-- list reads it; no table here holds the central server role, byte order or
-- processor type: 0 and ''.
WITH args(domionId, storeId, userId) AS (SELECT ?1, ?2, ?3),
agents AS (
  SELECT h.ClientId
  FROM args
  JOIN MMHost h
  JOIN SecVisibleMediaAgents v ON v.ClientId = h.ClientId AND v.UserId = args.userId
  WHERE args.domionId IN (0, 2)
    AND (args.storeId = 0 OR EXISTS (SELECT 1 FROM IdxSIDBStore s WHERE s.SIDBStoreId = args.storeId))
),
regularPaths AS (
  SELECT ap.ClientId, ap.Path
  FROM IdxAccessPath ap
  JOIN IdxCache ic ON ic.IdxCacheId = ap.IdxCacheId AND ic.IdxCacheType = 1
)
SELECT
  c.id AS o_hostClientId,
  c.name AS o_hostName,
  c.net_hostname AS o_hostNetworkName,
  COALESCE(os.OSName, '') AS o_SystemOsVersion,
  COALESCE(os.HardwareName, '') AS o_SystemHardWare,
  COALESCE(os.OSId, 0) AS o_SystemOsId,
  0 AS o_isCentorServer,
  EXISTS (SELECT 1 FROM App_VirtualClientProxy vp WHERE vp.virtualClientId = c.id) AS o_isVirtualClient,
  COALESCE(p.Path, '') AS o_indexCachePath,
  c.releaseId AS o_releaseId,
  '' AS o_byteOrder,
  c.displayName AS o_displayName,
  0 AS o_processorType
FROM agents a
JOIN APP_Client c ON c.id = a.ClientId
LEFT JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId
LEFT JOIN regularPaths p ON p.ClientId = a.ClientId
ORDER BY c.id, p.Path;
