-- Store ?1 with its substores, one row per substore: every substore when ?2
-- is 0, else substore ?2 of that store only; substore id order.  Store ids
-- are unique across Domions here, so the Domion id ?3 selects nothing.
--   store columns:  IdxSIDBStore, with the copy of IdxSIDBStoreFigures and
--                   that copy's settings (data instances, block cache days,
--                   snapshot interval, dedupe flags) from archGroupCopy;
--   columns 9-11 and 23-49: the index cache, access path and client that
--                   serve the substore (the substore's own, or the store's
--                   where the substore names none): cache and path state
--                   are 1 for enabled or online, 0 otherwise (IdxCache keeps
--                   IsDisabled and IsOffline, IdxAccessPath Enabled and
--                   SoftState, MMHost MMHostEnabled and MMHostSoftState),
--                   so that their AND is 1 only when all six are;
--                   o_OtherDataMB is the disk's capacity used by neither
--                   free space nor the path's own data; the two thresholds
--                   are the cache's MinFreeSpaceMB and FreeSpaceWarningMB,
--                   which IDXCacheDB sets;
--   substore:       IdxSIDBSubStore; its thresholds are the same cache's;
--                   o_subStoreClientVersion is its client's release;
--   statistics:     IdxSIDBSubStoreStats (0 without a row); a missing
--                   statistics document is the empty document of
--                   EVGui::SubStoreStatistics;
--   the path password is never returned; no table here holds the cache's
--   creation time, fill-up order, a copy's silo-to-cloud setting, the
--   sealed store or a corruption error code: 0.
WITH args(storeId, subStoreId, domionId) AS (SELECT ?1, ?2, ?3),
parts AS (
  SELECT u.*,
         CASE WHEN u.IdxCacheId <> 0 THEN u.IdxCacheId ELSE s.IdxCacheId END AS CacheId,
         CASE WHEN u.IdxAccessPathId <> 0 THEN u.IdxAccessPathId ELSE s.IdxAccessPathId END AS PathId,
         CASE WHEN u.ClientId <> 0 THEN u.ClientId ELSE s.ClientId END AS HostId
  FROM IdxSIDBSubStore u
  JOIN IdxSIDBStore s ON s.SIDBStoreId = u.SIDBStoreId
  JOIN args ON u.SIDBStoreId = args.storeId AND (args.subStoreId = 0 OR u.SubStoreId = args.subStoreId)
)
SELECT
  s.SIDBStoreId AS o_SIDBStoreId,
  s.SIDBStoreName AS o_SIDBStoreName,
  s.DomionId AS o_domionId,
  f.CopyId AS o_copyId,
  COALESCE(c.nDataInstance, 0) AS o_nDataInstance,
  COALESCE(c.blockCacheValidDays, 0) AS o_blockCacheValidDays,
  COALESCE(c.SIDBSnapIntervalHours, 0) AS o_SIDBSnapIntervalHours,
  COALESCE(c.dedupeFlags, 0) AS o_dedupeFlags,
  p.CacheId AS o_idxCacheId,
  p.PathId AS o_idxAccessPathId,
  p.HostId AS o_clientId,
  s.FirstBackupTime AS o_firstBackupTime,
  s.MinObjSizeKB AS o_minObjSizeKB,
  s.oldestEligibleObjArchiveTime AS o_oldestEligibleObjArchiveTime,
  s.SignatureType AS o_signatureType,
  s.flags AS o_flags,
  s.TotalDataSizeBytes AS o_TotalDataSizeBytes,
  s.InstancedDataSizeBytes AS o_InstancedDataSizeBytes,
  s.Status AS o_Status,
  s.LastAccessTime AS o_LastAccessTime,
  s.Version AS o_SIDBVersion,
  s.SIDBSnapPath AS o_SIDBSnapPath,
  COALESCE(ic.IdxPoolId, 0) AS o_IdxPoolId,
  COALESCE(ic.IsDisabled = 0, 0) AS o_CacheEnabled,
  0 AS o_CacheCreationTime,
  COALESCE(ic.IsOffline = 0, 0) AS o_CacheSoftState,
  COALESCE(ic.OfflineReason, 0) AS o_CacheOfflineReason,
  0 AS o_FillUpOrder,
  COALESCE(ic.AgeingDiskSpacePercent, 0) AS o_CacheAgingPercent,
  COALESCE(ic.LastUpdateTime, 0) AS o_LastUpdateTime,
  COALESCE(ap.FreeDiskSpaceMB, 0) AS o_FreeDiskSpaceMB,
  COALESCE(ap.TotalCapacityMB, 0) AS o_TotalCapacityMB,
  COALESCE(ap.DiskUsageMB, 0) AS o_DiskUsageMB,
  COALESCE(MAX(ap.TotalCapacityMB - ap.FreeDiskSpaceMB - ap.DiskUsageMB, 0), 0) AS o_OtherDataMB,
  COALESCE(ic.Description, '') AS o_Description,
  COALESCE(ic.MinFreeSpaceMB, 0) AS o_DiskFreeThresholdMB,
  COALESCE(ap.Enabled <> 0, 0) AS o_PathEnabled,
  COALESCE(ap.SoftState <> 0, 0) AS o_PathSoftState,
  COALESCE(ap.OfflineReason, 0) AS o_PathOfflineReason,
  COALESCE(ap.Priority, 0) AS o_PathPriority,
  COALESCE(ap.Path, '') AS o_Path,
  COALESCE(ap.Username, '') AS o_PathUserName,
  '' AS o_PathPassword,
  COALESCE(cl.name, '') AS o_ClientName,
  COALESCE(cl.net_hostname, '') AS o_ClientHostName,
  COALESCE(h.MMHostEnabled <> 0, 0) AS o_ClientEnabled,
  COALESCE(h.MMHostSoftState <> 0, 0) AS o_ClientSoftState,
  COALESCE(h.OfflineReason, 0) AS o_ClientOfflineReason,
  COALESCE(cl.simOperatingSystemId, 0) AS o_ClientSimOSId,
  0 AS o_CopyHasSiloToCloud,
  0 AS o_SealedSIDBStoreId,
  COALESCE(ic.FreeSpaceWarningMB, 0) AS o_DiskFreeWarningThreshholdMB,
  p.SubStoreId AS o_SubStoreId,
  p.GroupNumber AS o_GroupNumber,
  p.IdxCacheId AS o_subStoreIdxCacheId,
  p.IdxAccessPathId AS o_subStoreIdxAccessPathId,
  p.ClientId AS o_subStoreClientId,
  p.FirstBackupTime AS o_subStoreFirstBackupTime,
  p.flags AS o_subStoreFlags,
  p.TotalDataSizeBytes AS o_subStoreTotalDataSizeBytes,
  p.InstancedDataSizeBytes AS o_subStoreInstancedDataSizeBytes,
  p.Status AS o_subStoreStatus,
  p.LastAccessTime AS o_subStoreLastAccessTime,
  p.Version AS o_subStoreSIDBVersion,
  p.SIDBSnapPath AS o_subStoreSIDBSnapPath,
  COALESCE(ic.MinFreeSpaceMB, 0) AS o_subStoreDiskFreeThresholdMB,
  COALESCE(ic.FreeSpaceWarningMB, 0) AS o_subStoreDiskFreeWarningThresholdMB,
  p.LastSnapTime AS o_subStoreLastSnapTime,
  p.LastSnapJobId AS o_subStoreLastSnapJobId,
  0 AS o_subStoreCorruptError,
  COALESCE(cl.releaseId, 0) AS o_subStoreClientVersion,
  COALESCE(st.HistoryType, 0) AS o_HistoryType,
  COALESCE(st.PrimaryEntries, 0) AS o_PrimaryEntries,
  COALESCE(st.SecondaryEntries, 0) AS o_SecondaryEntries,
  COALESCE(st.AvgQITime, 0) AS o_AvgQITime,
  COALESCE(st.AvgQITimeSampleCount, 0) AS o_AvgQITimeSampleCount,
  COALESCE(st.NumOfConnections, 0) AS o_NumOfConnections,
  COALESCE(st.ZeroRefCount, 0) AS o_ZeroRefCount,
  COALESCE(st.ReserveField1, 0) AS o_ReserveField1,
  COALESCE(st.ReserveField2, 0) AS o_ReserveField2,
  COALESCE(st.ReserveField3, 0) AS o_ReserveField3,
  COALESCE(st.ReserveFieldstr, '') AS o_ReserveFieldstr,
  COALESCE(st.DataSizeToPrune, 0) AS o_DataSizeToPrune,
  COALESCE(st.SizeOccupied, 0) AS o_SizeOccupied,
  COALESCE(st.DDBManagedSize, 0) AS o_DDBManagedSize,
  COALESCE(st.RecoveryStartTime, 0) AS o_recoveryStartTime,
  COALESCE(st.RecoveryEndTime, 0) AS o_recoveryEndTime,
  COALESCE(st.TimeTakenForRecovery, 0) AS o_timeTakenForRecovery,
  COALESCE(st.MaxSIDBPrimaryRecords, 0) AS o_maxSIDBPrimaryRecords,
  COALESCE(st.MaxSIDBAverageQITime, 0) AS o_maxSIDBAverageQITime,
  COALESCE(NULLIF(st.MaxValuesStats, ''), '<EVGui_SubStoreStatistics/>') AS o_maxValuesSubStoreStats,
  COALESCE(NULLIF(st.MinValuesStats, ''), '<EVGui_SubStoreStatistics/>') AS o_minValuesSubStoreStats,
  p.MaxNumOfAFsInSecFile AS o_maxNumOfAFsInSecFile
FROM parts p
JOIN IdxSIDBStore s ON s.SIDBStoreId = p.SIDBStoreId
JOIN IdxSIDBStoreFigures f ON f.SIDBStoreId = s.SIDBStoreId
LEFT JOIN archGroupCopy c ON c.id = f.CopyId
LEFT JOIN IdxCache ic ON ic.IdxCacheId = p.CacheId
LEFT JOIN IdxAccessPath ap ON ap.IdxAccessPathId = p.PathId
LEFT JOIN APP_Client cl ON cl.id = p.HostId
LEFT JOIN MMHost h ON h.ClientId = p.HostId
LEFT JOIN IdxSIDBSubStoreStats st ON st.SubStoreId = p.SubStoreId
ORDER BY p.SubStoreId;
