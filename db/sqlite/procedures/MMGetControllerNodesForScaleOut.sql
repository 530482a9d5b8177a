-- The nodes of the scale-out storage pool named ?1 (compared without regard
-- to case), one row each in client id order; a pool of another kind, or a
-- name that names no pool, gives no row.
WITH args(storagePoolName) AS (SELECT ?1)
SELECT
  n.ClientId AS clientId,
  n.IsDDBDiskConfigured AS isDDBDiskConfigured,
  n.IsNewlyAdded AS isNewlyAdded
FROM args
JOIN MMStoragePools p ON p.StoragePoolName = args.storagePoolName
JOIN MMSDSStoragePoolNode n ON n.StoragePoolId = p.SDSStoragePoolId
ORDER BY p.StoragePoolId, n.ClientId;
