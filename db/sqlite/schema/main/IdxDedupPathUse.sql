-- Who uses each index access path and index cache of the deduplication
-- stores: one row per partition (its access path and cache, SubStoreId its
-- id) and one per store that names a path or cache of its own (SubStoreId
-- 0).  The removal of partitions and never-used stores deletes an access
-- path or a deduplication index cache only when no row outside what it
-- removes names it.
CREATE VIEW IF NOT EXISTS IdxDedupPathUse (IdxAccessPathId, IdxCacheId, SIDBStoreId, SubStoreId) AS
  SELECT u.IdxAccessPathId, u.IdxCacheId, u.SIDBStoreId, u.SubStoreId FROM IdxSIDBSubStore u
  UNION ALL
  SELECT s.IdxAccessPathId, s.IdxCacheId, s.SIDBStoreId, 0 FROM IdxSIDBStore s
  WHERE s.IdxAccessPathId <> 0 OR s.IdxCacheId <> 0;
