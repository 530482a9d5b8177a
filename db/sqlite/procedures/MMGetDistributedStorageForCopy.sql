-- The distributed storage that holds the data of copy ?1
-- (App_DistributedStorageCopy, only storage that exists), one row per link
-- in mount path, then storage id order, so a caller that reads the first
-- row always reads the same one.  A copy without one gives no row.
WITH args(copyId) AS (SELECT ?1)
SELECT l.mountPathId AS o_MountPathId, l.distributedStorageId AS o_DistributedStorageId
FROM args
JOIN App_DistributedStorageCopy l ON l.copyId = args.copyId
JOIN App_DistributedStorage d ON d.id = l.distributedStorageId
ORDER BY l.mountPathId, l.distributedStorageId;
