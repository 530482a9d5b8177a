-- The nodes (MMSDSStoragePoolNode) of the scale-out storage pool whose node
-- client group is named ?2 (its MMSDSStoragePool StoragePoolName, compared
-- without regard to case; the lowest such pool), one row each in block,
-- then media agent id order.  The pool's own columns (MMStoragePoolView and
-- MMSDSStoragePool) repeat on every row.  The locale ?1 selects nothing.
--   o_DevicePathOnNode: the folder of the node's controller (the lowest) of
--                       the pool's active device, '' without one;
--   o_SharedDevicePath, o_DeviceId, o_MountPathId: that device's name, the
--                       device and its lowest mount path of the pool;
--   o_IsDDB, o_DDBStoreList: whether the node hosts deduplication store
--                       partitions, and those stores' ids in ascending order
--                       joined by ","; only whole ids that fit 255
--                       characters are listed;
--   o_MAOfflineReason, o_MAAttribute: the node's MMHost row (0 without one);
--   o_RetentionDays, o_RetentionCycles: the retention of the pool's copy
--                       (MMStoragePoolView: -1 and -1 without one);
--   o_ReplicationFactor: not kept, 0.
WITH args(localeId, clientGroupName) AS (SELECT ?1, ?2),
  pool AS (
    SELECT v.*, s.LibraryId AS SDSLibraryId, s.DisperseFactor, s.RedundancyFactor, s.NodesPerBlock,
           s.StoragePoolStatus,
           COALESCE(d.DeviceName, '') AS SharedDevicePath,
           COALESCE((SELECT MIN(pc.MountPathId) FROM MMStoragePoolControllers pc
                     WHERE pc.StoragePoolId = v.StoragePoolId AND pc.DeviceId = v.ActiveDeviceId), 0) AS MountPathId
    FROM args
    JOIN MMSDSStoragePool s ON s.StoragePoolId = (
      SELECT MIN(x.StoragePoolId) FROM MMSDSStoragePool x WHERE x.StoragePoolName = args.clientGroupName)
    JOIN MMStoragePoolView v ON v.SDSStoragePoolId = s.StoragePoolId
    LEFT JOIN MMDevice d ON d.DeviceId = v.ActiveDeviceId),
  stores AS (
    SELECT ClientId, id, SUM(LENGTH(id) + 1) OVER (PARTITION BY ClientId ORDER BY id) - 1 AS upTo
    FROM (SELECT DISTINCT ss.ClientId, ss.SIDBStoreId AS id FROM IdxSIDBSubStore ss
          JOIN MMSDSStoragePoolNode n ON n.ClientId = ss.ClientId JOIN pool ON n.StoragePoolId = pool.SDSStoragePoolId)
    ORDER BY ClientId, id)
SELECT
  n.ClientId AS o_MediaAgentId,
  COALESCE(c.name, '') AS o_MediaAgentName,
  COALESCE((SELECT dc.Folder FROM MMDeviceController dc
            WHERE dc.ClientId = n.ClientId AND dc.DeviceId = pool.ActiveDeviceId AND pool.ActiveDeviceId <> 0
            ORDER BY dc.DeviceControllerId LIMIT 1), '') AS o_DevicePathOnNode,
  n.CapacityBytes AS o_Capacity,
  n.FreeBytes AS o_FreeSpace,
  EXISTS (SELECT 1 FROM stores st WHERE st.ClientId = n.ClientId) AS o_IsDDB,
  COALESCE((SELECT group_concat(st.id, ',') FROM
              (SELECT id FROM stores WHERE ClientId = n.ClientId AND upTo <= 255 ORDER BY id) st), '')
    AS o_DDBStoreList,
  n.Status AS o_Status,
  pool.LibOfflineReason AS o_LibOfflineReason,
  pool.MPOfflineReason AS o_MPOfflineReason,
  COALESCE(h.OfflineReason, 0) AS o_MAOfflineReason,
  n.IsConfigured AS o_MAConfiguredInStoragePool,
  pool.SharedDevicePath AS o_SharedDevicePath,
  pool.SDSLibraryId AS o_LibraryId,
  pool.MountPathId AS o_MountPathId,
  pool.DisperseFactor AS o_DisperseFactor,
  pool.RedundancyFactor AS o_RedundancyFactor,
  0 AS o_ReplicationFactor,
  pool.TotalControllers AS o_TotalControllers,
  pool.ActiveControllers AS o_OnlineControllers,
  pool.RetentionDays AS o_RetentionDays,
  pool.RetentionCycles AS o_RetentionCycles,
  pool.NodesPerBlock AS o_nodesPerBlock,
  pool.StoragePoolStatus AS o_statusCode,
  n.BlockNum AS o_blockNum,
  COALESCE(c.net_hostname, '') AS o_MAHostName,
  pool.ActiveDeviceId AS o_DeviceId,
  COALESCE(h.Attribute, 0) AS o_MAAttribute
FROM pool
JOIN MMSDSStoragePoolNode n ON n.StoragePoolId = pool.SDSStoragePoolId
LEFT JOIN APP_Client c ON c.id = n.ClientId
LEFT JOIN MMHost h ON h.ClientId = n.ClientId
ORDER BY n.BlockNum, n.ClientId;
