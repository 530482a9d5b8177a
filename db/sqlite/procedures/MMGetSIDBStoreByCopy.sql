-- The stores linked to copy ?1 in archCopySIDBStore, one row each, the
-- copy's active store (archGroupCopy.SIDBStoreId) first, then by store id.
-- A store id ?2, or the store-given input ?3 of 1, keeps store ?2 only, and
-- only when it is linked to copy ?1: a store of another copy gives no row.
--   copy settings:  the copy's own archGroupCopy columns, so that what
--                   MMUpdateSIDBStore writes there reads back;
--   silo restore:   the media agent and client the copy names, with their
--                   client names;
--   index cache, access path and client: the store's own (IdxSIDBStore),
--                   the two thresholds those of that index cache
--                   (MinFreeSpaceMB, FreeSpaceWarningMB);
--   sizes, count, savings percent, free space: IdxSIDBStoreFigures;
--   no table here holds a silo copy, the off-disk, backup, baseline or
--   fragmented sizes, retries, the DDB limit flag or the delayed enabling
--   of pruning: 0 and ''.
WITH args(copyId, storeId, storeGiven) AS (SELECT ?1, ?2, ?3)
SELECT
  s.SIDBStoreId AS o_SIDBStoreId,
  s.SIDBStoreName AS o_SIDBStoreName,
  s.SIDBStoreAliasName AS o_SIDBStoreAliasName,
  s.DomionId AS o_domionId,
  COALESCE(d.aliasName, '') AS o_domionAliasName,
  c.id AS o_copyId,
  c.name AS o_copyName,
  0 AS o_siloCopyId,
  '' AS o_siloCopyName,
  c.nDataInstance AS o_nDataInstance,
  c.nSiloStreams AS o_nSiloStreams,
  c.silosInCache AS o_silosInCache,
  c.siloRestoreMAClientId AS o_siloRestoreMAId,
  COALESCE(rm.name, '') AS o_siloRestoreMAName,
  c.siloRestoreClientId AS o_siloRestoreClientId,
  COALESCE(rc.name, '') AS o_siloRestoreClientName,
  c.blockCacheValidDays AS o_blockCacheValidDays,
  c.SIDBSnapIntervalHours AS o_SIDBSnapIntervalHours,
  s.IdxCacheId AS o_idxCacheId,
  s.IdxAccessPathId AS o_idxAccessPathId,
  s.ClientId AS o_clientId,
  COALESCE(cl.name, '') AS o_clientName,
  s.FirstBackupTime AS o_firstBackupTime,
  s.MinObjSizeKB AS o_minObjSizeKB,
  s.oldestEligibleObjArchiveTime AS o_oldestEligibleObjArchiveTime,
  s.SignatureType AS o_signatureType,
  s.flags AS o_flags,
  s.CreatedTime AS o_CreatedTime,
  s.LastSnapTime AS o_LastSnapTime,
  s.LastRecoveryTime AS o_LastRecoveryTime,
  COALESCE(ic.MinFreeSpaceMB, 0) AS o_diskFreeThresholdMB,
  COALESCE(ic.FreeSpaceWarningMB, 0) AS o_diskFreeWarningThreshholdMB,
  f.SizeOfStoreMB AS o_SizeOfStoreMB,
  0 AS o_SizeOffDiskMB,
  0 AS o_SizeOfBackup,
  f.SizeOfApplication AS o_SizeOfApplication,
  0 AS o_SizeForBaseline,
  f.DiskFreeSpaceMB AS o_diskFreeSpaceMB,
  0 AS o_numberOfRetries,
  c.DDBLimitExtensionTimeStamp AS o_DDBLimitExtensionTimeStamp,
  0 AS o_DDBLimitFlag,
  0 AS o_SizeForApplicationBaseline,
  0 AS o_SizeOfFragmentedSpace,
  f.SubStoreCount AS o_SubStoreCount,
  f.DeDupSavingsPercent AS o_DeDupSavingsPercent,
  s.SealedTime AS o_SealedTime,
  s.Version AS o_Version,
  0 AS o_EnableAfterDelayTimeZone,
  0 AS o_EnableAfterDelayTime,
  s.ExtendedFlags AS o_ExtendedFlags
FROM args
JOIN archGroupCopy c ON c.id = args.copyId
JOIN IdxSIDBStore s ON s.SIDBStoreId IN (SELECT l.SIDBStoreId FROM archCopySIDBStore l WHERE l.CopyId = c.id)
JOIN IdxSIDBStoreFigures f ON f.SIDBStoreId = s.SIDBStoreId
LEFT JOIN APP_Domion d ON d.id = s.DomionId
LEFT JOIN APP_Client rm ON rm.id = c.siloRestoreMAClientId AND c.siloRestoreMAClientId <> 0
LEFT JOIN APP_Client rc ON rc.id = c.siloRestoreClientId AND c.siloRestoreClientId <> 0
LEFT JOIN APP_Client cl ON cl.id = s.ClientId AND s.ClientId <> 0
LEFT JOIN IdxCache ic ON ic.IdxCacheId = s.IdxCacheId
WHERE (args.storeId = 0 AND args.storeGiven = 0) OR s.SIDBStoreId = args.storeId
ORDER BY s.SIDBStoreId = c.SIDBStoreId DESC, s.SIDBStoreId;
