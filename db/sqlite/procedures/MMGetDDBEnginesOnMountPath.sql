-- The deduplication stores with data on mount path ?1: those that have a
-- volume on it (MMVolume.SIDBStoreId, MMVolume.CurrMountPathId), one row per
-- store in store id order, with its sealed time, its copy
-- (IdxSIDBStoreFigures) and storage policy (0 and '' when it has none), and
-- the deduplication database's name: the store's alias name, else its name.
WITH args(mountPathId) AS (SELECT ?1),
onPath AS (
  SELECT DISTINCT v.SIDBStoreId
  FROM args JOIN MMVolume v ON v.CurrMountPathId = args.mountPathId
  WHERE v.SIDBStoreId <> 0
)
SELECT
  s.SIDBStoreId AS sidbStoreId,
  s.SealedTime AS sealedTime,
  COALESCE(c.archGroupId, 0) AS archGroupId,
  f.CopyId AS archCopyId,
  COALESCE(g.name, '') AS archGroupName,
  COALESCE(c.name, '') AS archGroupCopyName,
  COALESCE(NULLIF(s.SIDBStoreAliasName, ''), s.SIDBStoreName) AS ddbName
FROM onPath o
JOIN IdxSIDBStore s ON s.SIDBStoreId = o.SIDBStoreId
JOIN IdxSIDBStoreFigures f ON f.SIDBStoreId = s.SIDBStoreId
LEFT JOIN archGroupCopy c ON c.id = f.CopyId
LEFT JOIN archGroup g ON g.id = c.archGroupId
ORDER BY s.SIDBStoreId;
