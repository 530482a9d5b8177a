-- The space of storage pool ?1 in bytes, one row for a pool (zeros when
-- it has no mount path), none for an id that names no pool: the capacity and
-- known free space (MMMountPathStateView; a free space it marks unknown
-- counts 0) of the mount paths of the pool's libraries, and the size on disk,
-- the space they use where their free space is known.  The flag ?2 selects
-- nothing: the list and the details read the same figures.
WITH args(storagePoolId, flag) AS (SELECT ?1, ?2),
  paths AS (
    SELECT DISTINCT s.MountPathId, s.TotalSpaceMB, s.FreeSpaceMB
    FROM args
    JOIN MMStoragePoolLibraries pl ON pl.StoragePoolId = args.storagePoolId
    JOIN MMMountPathStateView s ON s.LibraryId = pl.LibraryId)
SELECT
  (SELECT COALESCE(SUM(TotalSpaceMB), 0) FROM paths) * 1048576 AS o_capacity,
  (SELECT COALESCE(SUM(MAX(FreeSpaceMB, 0)), 0) FROM paths) * 1048576 AS o_freeSpace,
  (SELECT COALESCE(SUM(CASE WHEN FreeSpaceMB >= 0 THEN TotalSpaceMB - FreeSpaceMB ELSE 0 END), 0) FROM paths)
    * 1048576 AS o_sizeOnDisk
FROM args
JOIN MMStoragePools p ON p.StoragePoolId = args.storagePoolId;
