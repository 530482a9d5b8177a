-- One row of properties of media agent ?1: its MMHost row with its APP_Client
-- row (no row when either is missing), NULL integers reading 0.
--   catalog server, flags: the catalog server client of the regular index
--       cache (type 1) that the agent's access path uses, with that path's
--       flags.  Of several such paths the lowest IdxAccessPathId wins, where
--       the batch stops with "subquery returned more than 1 value"; with
--       none, id and flags are NULL and the name is NULL.
--   attribute: the stored Attribute, or'ed with 16384 when the integer
--       values of the client's properties dlpEnableAutomaticDecryption and
--       enableDLP (rows with modified 0, NULL as 0) add up to exactly 2.
--   isCentorServer: the sum of the agent's APP_Platform platform types;
--   installDir: its platform of type 4 (one at most: clientId and
--       platformType are APP_Platform's key).
WITH args(clientId) AS (SELECT ?1),
catalog AS (
  SELECT ic.CatalogServerClientId, ap.Flags
  FROM args
  JOIN IdxAccessPath ap ON ap.ClientId = args.clientId
  JOIN IdxCache ic ON ic.IdxCacheId = ap.IdxCacheId AND ic.IdxCacheType = 1
  ORDER BY ap.IdxAccessPathId
  LIMIT 1),
dlp AS (
  SELECT SUM(CAST(COALESCE(p.attrVal, 0) AS INTEGER)) AS total
  FROM args
  JOIN APP_ClientProp p ON p.componentNameId = args.clientId
  WHERE p.attrName IN ('dlpEnableAutomaticDecryption', 'enableDLP') AND p.modified = 0)
SELECT
  cl.name AS o_hostName,
  cl.net_hostname AS o_hostNetworkName,
  cl.ctHostName AS o_ctHostName,
  cl.kvdPort AS o_kvdPort,
  cl.tidorcPort AS o_tidorcPort,
  mh.MMHostType AS o_hostType,
  mh.MMHostSoftState AS o_softState,
  mh.MMHostEnabled AS o_enabled,
  mh.OfflineReason AS o_MAOfflineReason,
  CASE WHEN dlp.total = 2 THEN mh.Attribute | 16384 ELSE mh.Attribute END AS o_MAAttributes,
  mh.ScanIntervalInSec AS o_scanIntervalInSec,
  (SELECT COUNT(*) FROM MMLibraryController mc WHERE mc.ClientId = args.clientId) AS o_numLibraries,
  (SELECT COUNT(*) FROM MMDriveController dc WHERE dc.ClientId = args.clientId) AS o_numDrives,
  (SELECT SUM(pf.platformType) FROM APP_Platform pf WHERE pf.clientId = mh.ClientId) AS o_isCentorServer,
  (SELECT pf.install_dir FROM APP_Platform pf WHERE pf.clientId = args.clientId AND pf.platformType = 4)
    AS o_MAInstallDir,
  mh.MaxReservations AS o_MAMaxReservations,
  catalog.CatalogServerClientId AS o_catalogServerClientId,
  (SELECT cs.name FROM APP_Client cs WHERE cs.id = catalog.CatalogServerClientId) AS o_catalogServerName,
  catalog.Flags AS o_flags,
  cl.clientDescription AS o_description,
  mh.RolesBitMask AS o_rolesBitMask
FROM args
JOIN MMHost mh ON mh.ClientId = args.clientId
JOIN APP_Client cl ON cl.id = args.clientId
CROSS JOIN dlp
LEFT JOIN catalog ON 1;
