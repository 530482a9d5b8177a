-- The storage policy copies with a data path on media agent ?1, one row
-- each in policy id and then copy id order:
--   archCopyIdisAGDefault: the copy is its policy's defaultCopy;
--   MAisDefaultDPath:      a data path of the copy on the agent has flag
--                          bit 1 (the default data path);
--   isNASProxyMA:          a data path of the copy on the agent goes to a
--                          drive pool with an NDMP host (NDMPHostId not 0):
--                          the agent moves a NAS filer's data;
--   isMADedupeStoreHost:   a deduplication store of the copy
--                          (archCopySIDBStore) has a substore on the agent.
WITH args(clientId) AS (SELECT ?1),
paths AS (
  SELECT dp.CopyId, MAX((dp.Flag & 1) <> 0) AS isDefault, MAX(COALESCE(pool.NDMPHostId, 0) <> 0) AS isNasProxy
  FROM args
  JOIN MMDataPath dp ON dp.HostClientId = args.clientId
  LEFT JOIN MMDrivePool pool ON pool.DrivePoolId = dp.DrivePoolId
  GROUP BY dp.CopyId)
SELECT
  ag.id AS archGroupId,
  ag.name AS archGroupName,
  agc.id AS archCopyId,
  ag.defaultCopy = agc.id AS archCopyIdisAGDefault,
  agc.name AS archGroupCopyName,
  paths.isDefault AS MAisDefaultDPath,
  paths.isNasProxy AS isNASProxyMA,
  EXISTS (SELECT 1 FROM args
          JOIN archCopySIDBStore acs ON acs.CopyId = agc.id
          JOIN IdxSIDBSubStore ss ON ss.SIDBStoreId = acs.SIDBStoreId AND ss.ClientId = args.clientId)
    AS isMADedupeStoreHost
FROM paths
JOIN archGroupCopy agc ON agc.id = paths.CopyId
JOIN archGroup ag ON ag.id = agc.archGroupId
ORDER BY ag.id, agc.id;
