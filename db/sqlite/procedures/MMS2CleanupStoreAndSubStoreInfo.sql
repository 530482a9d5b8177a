-- Removes what a failed store add left for copy ?1: store ?2, the store the
-- add created, when it is a store of the copy that never received a backup
-- (IdxSIDBStoreNeverUsed), its partitions and the partitions' statistics,
-- the copy's active store mark when it names it, the copy's link to it, and
-- the access paths and deduplication index caches (IdxCacheType 2) that
-- only it used (IdxDedupPathUse; a cache still named by an access path
-- stays).  Any other store of the copy stays, used or not; a store with
-- backups, volumes or another copy is never removed.  One row: 0 and ''.
DELETE FROM IdxAccessPath
WHERE IdxAccessPathId IN (SELECT p.IdxAccessPathId FROM IdxDedupPathUse p
                          WHERE p.SIDBStoreId IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2))
  AND IdxCacheId IN (SELECT c.IdxCacheId FROM IdxCache c WHERE c.IdxCacheType = 2)
  AND NOT EXISTS (SELECT 1 FROM IdxDedupPathUse o
                  WHERE o.IdxAccessPathId = IdxAccessPath.IdxAccessPathId
                    AND o.SIDBStoreId NOT IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2));
DELETE FROM IdxCache
WHERE IdxCacheType = 2
  AND IdxCacheId IN (SELECT p.IdxCacheId FROM IdxDedupPathUse p
                     WHERE p.SIDBStoreId IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2))
  AND NOT EXISTS (SELECT 1 FROM IdxAccessPath ap WHERE ap.IdxCacheId = IdxCache.IdxCacheId)
  AND NOT EXISTS (SELECT 1 FROM IdxDedupPathUse o
                  WHERE o.IdxCacheId = IdxCache.IdxCacheId
                    AND o.SIDBStoreId NOT IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2));
DELETE FROM IdxSIDBSubStoreStats
WHERE SubStoreId IN (SELECT u.SubStoreId FROM IdxSIDBSubStore u
                     WHERE u.SIDBStoreId IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2));
DELETE FROM IdxSIDBSubStore
WHERE SIDBStoreId IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2);
UPDATE archGroupCopy SET SIDBStoreId = 0
WHERE id = ?1 AND SIDBStoreId IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2);
DELETE FROM IdxSIDBStore
WHERE SIDBStoreId IN (SELECT n.SIDBStoreId FROM IdxSIDBStoreNeverUsed n WHERE n.CopyId = ?1 AND n.SIDBStoreId = ?2);
DELETE FROM archCopySIDBStore
WHERE CopyId = ?1 AND SIDBStoreId = ?2 AND SIDBStoreId NOT IN (SELECT s.SIDBStoreId FROM IdxSIDBStore s);
SELECT 0 AS o_errorCode, '' AS o_errorStr;
