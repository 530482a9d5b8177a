-- The active device of storage pool ?1 (MMStoragePoolView's ActiveDeviceId),
-- always one row: 0 for a pool without storage or an id that names no pool.
WITH args(storagePoolId) AS (SELECT ?1)
SELECT COALESCE((SELECT p.ActiveDeviceId FROM MMStoragePoolView p WHERE p.StoragePoolId = args.storagePoolId), 0)
  AS o_DeviceId
FROM args;
