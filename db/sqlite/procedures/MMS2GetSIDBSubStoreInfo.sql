-- The substores of store ?1, one row each, ordered by client id and then
-- substore id: the lookup files each substore under the media agent of the
-- row before it, so one client's rows must come together.
--   o_accessPath:  the path of the substore's index access path;
--   thresholds:    its index cache's MinFreeSpaceMB and FreeSpaceWarningMB,
--                  as MMGetSIDBStoreAndSubStoreInfo gives them;
--   no table here holds a substore's origin Domion or a client's data
--   interface: 0 and ''.
WITH args(storeId) AS (SELECT ?1)
SELECT
  u.SIDBStoreId AS o_SIDBStoreId,
  u.SubStoreId AS o_SubStoreId,
  u.domionId AS o_domionId,
  u.GroupNumber AS o_GroupNumber,
  u.IdxCacheId AS o_idxCacheId,
  u.IdxAccessPathId AS o_idxAccessPathId,
  COALESCE(ap.Path, '') AS o_accessPath,
  u.ClientId AS o_clientId,
  COALESCE(cl.name, '') AS o_clientName,
  u.FirstBackupTime AS o_firstBackupTime,
  u.flags AS o_flags,
  u.TotalDataSizeBytes AS o_totalDataSizeBytes,
  u.InstancedDataSizeBytes AS o_InstanceDataSizeBytes,
  u.Status AS o_Status,
  u.LastAccessTime AS o_LastAccessTime,
  u.CreatedTime AS o_CreatedTime,
  u.SealedTime AS o_SealedTime,
  u.Version AS o_Version,
  u.SIDBSnapPath AS o_SIDBSnapPath,
  u.LastSnapTime AS o_LastSnapTime,
  u.origSubStoreId AS o_origSubStoreId,
  0 AS o_origYDId,
  COALESCE(ic.MinFreeSpaceMB, 0) AS o_diskFreeThresholdMB,
  COALESCE(ic.FreeSpaceWarningMB, 0) AS o_diskFreeWarningThreshholdMB,
  '' AS o_dataInterface
FROM args
JOIN IdxSIDBSubStore u ON u.SIDBStoreId = args.storeId
LEFT JOIN IdxAccessPath ap ON ap.IdxAccessPathId = u.IdxAccessPathId
LEFT JOIN IdxCache ic ON ic.IdxCacheId = u.IdxCacheId
LEFT JOIN APP_Client cl ON cl.id = u.ClientId
ORDER BY u.ClientId, u.SubStoreId;
