-- Removes partition ?2 of store ?1 with its statistics, and its access path
-- and deduplication index cache (IdxCacheType 2) when no other partition or
-- store uses them (IdxDedupPathUse; a cache still named by an access path
-- stays).  ?3 (always 0) selects nothing.  One row: 0 and '', or
-- 0x3e0007f9 (1040189433) and a text when store ?1 has no partition ?2
-- (nothing changed).
DELETE FROM IdxAccessPath
WHERE IdxAccessPathId = (SELECT u.IdxAccessPathId FROM IdxSIDBSubStore u WHERE u.SIDBStoreId = ?1 AND u.SubStoreId = ?2)
  AND IdxCacheId IN (SELECT c.IdxCacheId FROM IdxCache c WHERE c.IdxCacheType = 2)
  AND NOT EXISTS (SELECT 1 FROM IdxDedupPathUse o
                  WHERE o.IdxAccessPathId = IdxAccessPath.IdxAccessPathId AND NOT (o.SIDBStoreId = ?1 AND o.SubStoreId = ?2));
DELETE FROM IdxCache
WHERE IdxCacheType = 2
  AND IdxCacheId = (SELECT u.IdxCacheId FROM IdxSIDBSubStore u WHERE u.SIDBStoreId = ?1 AND u.SubStoreId = ?2)
  AND NOT EXISTS (SELECT 1 FROM IdxAccessPath ap WHERE ap.IdxCacheId = IdxCache.IdxCacheId)
  AND NOT EXISTS (SELECT 1 FROM IdxDedupPathUse o
                  WHERE o.IdxCacheId = IdxCache.IdxCacheId AND NOT (o.SIDBStoreId = ?1 AND o.SubStoreId = ?2));
DELETE FROM IdxSIDBSubStoreStats
WHERE SubStoreId = ?2 AND EXISTS (SELECT 1 FROM IdxSIDBSubStore u WHERE u.SIDBStoreId = ?1 AND u.SubStoreId = ?2);
DELETE FROM IdxSIDBSubStore WHERE SIDBStoreId = ?1 AND SubStoreId = ?2;
SELECT
  CASE WHEN changes() > 0 THEN 0 ELSE 1040189433 END AS o_errorCode,
  CASE WHEN changes() > 0 THEN ''
       ELSE 'Deduplication store [' || ?1 || '] has no partition [' || ?2 || '].' END AS o_errorString
FROM (SELECT ?3);
