-- The stores with a substore on media agent ?1, one row per store in store
-- id order: its sealed time, its copy (IdxSIDBStoreFigures; 0 and '' with
-- the storage policy when it has none), and the path and free space of the
-- access path of its substore on that media agent, the lowest substore id
-- when it has several there (explicit order).  ?2 (always 2) selects
-- nothing.
WITH args(mediaAgentId, second) AS (SELECT ?1, ?2),
onMA AS (
  SELECT u.SIDBStoreId, MIN(u.SubStoreId) AS SubStoreId
  FROM args JOIN IdxSIDBSubStore u ON u.ClientId = args.mediaAgentId
  GROUP BY u.SIDBStoreId
)
SELECT
  s.SIDBStoreId AS sidbStoreId,
  s.SealedTime AS sealedTime,
  COALESCE(c.archGroupId, 0) AS archGroupId,
  f.CopyId AS archCopyId,
  COALESCE(ap.FreeDiskSpaceMB, 0) AS freeSpaceInMB,
  COALESCE(g.name, '') AS archGroupName,
  COALESCE(c.name, '') AS archGroupCopyName,
  COALESCE(ap.Path, '') AS ddbPath
FROM onMA m
JOIN IdxSIDBStore s ON s.SIDBStoreId = m.SIDBStoreId
JOIN IdxSIDBStoreFigures f ON f.SIDBStoreId = s.SIDBStoreId
JOIN IdxSIDBSubStore u ON u.SubStoreId = m.SubStoreId
LEFT JOIN IdxAccessPath ap ON ap.IdxAccessPathId = u.IdxAccessPathId
LEFT JOIN archGroupCopy c ON c.id = f.CopyId
LEFT JOIN archGroup g ON g.id = c.archGroupId
ORDER BY s.SIDBStoreId;
