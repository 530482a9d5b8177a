-- The storage pools that user ?1 may see (SecVisibleStoragePools), one row
-- each in pool id order, with what MMStoragePoolView works out for them.
--   ?2 a pool name: '' every pool, else the pools of that name (compared
--      without regard to case; a name that matches none gives no row);
--   ?3 pool type, ?4 storage kind, ?5 library sub-type: 0 for any, else
--      only pools whose StoragePoolType, StorageKind (the list's rule, see
--      MMStoragePoolView) and LibrarySubType equal it;
--   ?6 a library id: 0 every library, else only pools with that library
--      among their libraries.
-- o_ClientGroupName is a scale-out pool's node client group, '' for others.
WITH args(userId, poolName, poolType, storageKind, librarySubType, libraryId) AS (SELECT ?1, ?2, ?3, ?4, ?5, ?6)
SELECT
  p.StoragePoolId AS o_StoragePoolId,
  p.StoragePoolName AS o_StoragePoolName,
  p.StoragePoolType AS o_StoragePoolType,
  p.SIDBStoreId AS o_SIDBStoreId,
  COALESCE(s.StoragePoolName, '') AS o_ClientGroupName,
  p.Libraries AS o_Libraries,
  p.LibraryType AS o_LibraryType,
  p.NumMediaAgents AS o_NumMediaAgents,
  p.TotalControllers AS o_TotalControllers,
  p.ActiveControllers AS o_ActiveControllers,
  p.LibOfflineReason AS o_LibOfflineReason,
  p.MPOfflineReason AS o_MPOfflineReason,
  p.MAOfflineReason AS o_MAOfflineReason,
  p.MountPathType AS o_MountPathType,
  p.StatusCode AS o_StatusCode,
  p.DeviceTypeId AS o_deviceTypeId,
  p.LibrarySubType AS o_LibrarySubType
FROM args
JOIN SecVisibleStoragePools v ON v.UserId = args.userId
JOIN MMStoragePoolView p ON p.StoragePoolId = v.StoragePoolId
LEFT JOIN MMSDSStoragePool s ON s.StoragePoolId = p.SDSStoragePoolId
WHERE (args.poolName = '' OR p.StoragePoolName = args.poolName)
  AND (args.poolType = 0 OR p.StoragePoolType = args.poolType)
  AND (args.storageKind = 0 OR p.StorageKind = args.storageKind)
  AND (args.librarySubType = 0 OR p.LibrarySubType = args.librarySubType)
  AND (args.libraryId = 0 OR EXISTS (SELECT 1 FROM MMStoragePoolLibraries pl
                                     WHERE pl.StoragePoolId = p.StoragePoolId AND pl.LibraryId = args.libraryId))
ORDER BY p.StoragePoolId;
