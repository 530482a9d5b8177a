-- The deduplication engines that user ?1 may see: one row per store as a
-- copy writes to it (archCopySIDBStore), for the copies whose storage policy
-- the user may see (SecVisibleStoragePolicies: a right on the storage
-- policy, or the administrator; user 0 sees none), selected by storage
-- policy ?3, copy ?4 and store ?5 (0: any), ordered by copy id and then
-- store id.  Every column is filled whatever the property level ?2.
--   Flags ?6, bit 0x4000 (16384): each copy's rows are led by its totals row,
--   store id 0 with the copy's storage policy and copy and the sums of its
--   selected rows' sizes and counts (the other store columns 0 and '').  The
--   storage pool details pass 0x4218 and read that row; the details of one
--   store (0x3dfa) and the information page (0x18, read with getOneRow) do
--   not have the bit, so they get store rows only.
--   sizes:       the store's total data (o_totalDataSize, o_totalAppSize),
--                its instanced data (o_sizeOnMedia) and their difference
--                (o_deDupSavingSize), in bytes; savings percent and
--                partition count from IdxSIDBStoreFigures;
--   partitions:  average and largest query-and-insert time, primary
--                records (o_UniqueBlocks), their share of the partitions'
--                limits in percent, and the occupied size, over the
--                substores with statistics (IdxSIDBSubStoreStats);
--   streams:     o_ActiveStreams the transfer streams of the store
--                (MMSIDBSubStoreToTransferStream), o_jobCount their jobs;
--   o_copyMediaAgentId: the media agent of the copy's data path with the
--                lowest priority number, then the lowest id (explicit
--                order); o_DedupeFlags the copy's dedupeFlags;
--   o_freeSpaceOnLibrary: the free space in MB of the library of that same
--                data path (its drive pool's master pool), as the library
--                lists give it (MMLibraryListView.FreeSpaceMB); 0 without
--                a data path;
--   retention:   the copy's retention (archCopyRetention, as the storage
--                pool views read it: -1 and -1 without a rule);
--   o_MaintenanceReason: the store's maintenance reason while it is under
--                maintenance (IdxSIDBStoreState), else 0;
--   o_EnableAfterDelayTimeZone, o_EnableAfterDelayTime: the delayed enabling
--                of pruning (MMEntityAction, entity type 3, action
--                0x20000000), 0 when none;
--   no table here holds pruning, baseline, DDB limit, 14-day times,
--   fragmented, silo, off-disk or backup sizes: 0.  A totals row carries the copy's columns
--   (media agent, free space, retention, dedupe flags) like its stores.
WITH args(userId, propertyLevel, storagePolicyId, copyId, storeId, flags) AS (SELECT ?1, ?2, ?3, ?4, ?5, ?6),
partitions AS (
  SELECT u.SIDBStoreId,
         COALESCE(CAST(AVG(st.AvgQITime) AS INTEGER), 0) AS avgQI,
         COALESCE(MAX(st.AvgQITime), 0) AS maxQI,
         COALESCE(SUM(st.PrimaryEntries), 0) AS primaries,
         COALESCE(SUM(st.MaxSIDBPrimaryRecords), 0) AS primaryLimit,
         COALESCE(SUM(st.SizeOccupied), 0) AS occupied
  FROM IdxSIDBSubStore u
  JOIN IdxSIDBSubStoreStats st ON st.SubStoreId = u.SubStoreId
  GROUP BY u.SIDBStoreId
),
copyPaths AS (
  SELECT dp.CopyId, dp.HostClientId, COALESCE(mmp.LibraryId, 0) AS LibraryId,
         ROW_NUMBER() OVER (PARTITION BY dp.CopyId ORDER BY dp.Priority, dp.DataPathId) AS pick
  FROM MMDataPath dp
  LEFT JOIN MMDrivePool dpl ON dpl.DrivePoolId = dp.DrivePoolId
  LEFT JOIN MMMasterPool mmp ON mmp.MasterPoolId = dpl.MasterPoolId
),
streams AS (
  SELECT t.SIDBStoreID AS SIDBStoreId, COUNT(*) AS streamCount, COUNT(DISTINCT NULLIF(t.JobId, 0)) AS jobCount
  FROM MMSIDBSubStoreToTransferStream t
  GROUP BY t.SIDBStoreID
),
engines AS (
  SELECT
    s.DomionId AS o_DomionId,
    s.SIDBStoreId AS o_SIDBStoreId,
    s.SIDBStoreName AS o_SIDBStoreName,
    s.SIDBStoreAliasName AS o_SIDBStoreAliasName,
    g.id AS o_spId,
    g.name AS o_spName,
    c.id AS o_copyId,
    c.name AS o_copyName,
    s.TotalDataSizeBytes AS o_totalDataSize,
    s.InstancedDataSizeBytes AS o_sizeOnMedia,
    s.TotalDataSizeBytes AS o_totalAppSize,
    MAX(s.TotalDataSizeBytes - s.InstancedDataSizeBytes, 0) AS o_deDupSavingSize,
    0 AS o_pendingLogicalPruning,
    COALESCE((SELECT m.MaintenanceReason FROM IdxSIDBStoreState m
              WHERE m.SIDBStoreId = s.SIDBStoreId AND m.UnderMaintenance <> 0), 0) AS o_MaintenanceReason,
    COALESCE(t.jobCount, 0) AS o_jobCount,
    0 AS o_baseLineSize,
    COALESCE(lv.FreeSpaceMB, 0) AS o_freeSpaceOnLibrary,
    ret.RetentionDays AS o_retentionDaysForCopy,
    ret.RetentionCycles AS o_retentionCycleForCopy,
    COALESCE(cp.HostClientId, 0) AS o_copyMediaAgentId,
    s.SealedTime AS o_SealedTime,
    s.CreatedTime AS o_CreatedTime,
    f.SubStoreCount AS o_NumPartitions,
    COALESCE(p.avgQI, 0) AS o_AvgQITime,
    COALESCE(p.primaries, 0) AS o_UniqueBlocks,
    c.dedupeFlags AS o_DedupeFlags,
    CASE WHEN p.primaryLimit > 0 THEN 100 * p.primaries / p.primaryLimit ELSE 0 END AS o_primaryRecordsPercentage,
    s.Version AS o_ddbVersion,
    COALESCE(p.maxQI, 0) AS o_MaxAvgQITime,
    s.flags AS o_StoreFlags,
    0 AS o_DDBLimitFlag,
    0 AS o_AvgQITime14Days,
    s.MaxAllowedConnections AS o_maxAllowedConnections,
    s.LastDDBVerificationTime AS o_DDB_LastVerifiedOn,
    s.LastDataVerificationTime AS o_DDB_JobsLastVerifiedOn,
    0 AS o_ApplicationBaselineSize,
    0 AS o_SizeOfFragmentedSpace,
    COALESCE(t.streamCount, 0) AS o_ActiveStreams,
    COALESCE(ea.TimeZone, 0) AS o_EnableAfterDelayTimeZone,
    COALESCE(ea.Time, 0) AS o_EnableAfterDelayTime,
    0 AS o_SizeOffDiskMB,
    0 AS o_SizeToBeInSiloMB,
    0 AS o_SizeInSiloMB,
    0 AS o_SizeOfBackup,
    f.DeDupSavingsPercent AS o_deDupSavingPercent,
    s.ExtendedFlags AS o_extendedFlags,
    COALESCE(p.occupied, 0) AS o_TotalSizeOfUniqueBlocks
  FROM args
  JOIN (SELECT DISTINCT CopyId, SIDBStoreId FROM archCopySIDBStore) l
    ON (args.copyId = 0 OR l.CopyId = args.copyId) AND (args.storeId = 0 OR l.SIDBStoreId = args.storeId)
  JOIN archGroupCopy c ON c.id = l.CopyId
  JOIN archGroup g ON g.id = c.archGroupId AND (args.storagePolicyId = 0 OR g.id = args.storagePolicyId)
  JOIN archCopyRetention ret ON ret.CopyId = c.id
  JOIN SecVisibleStoragePolicies v ON v.ArchGroupId = g.id AND v.UserId = args.userId
  JOIN IdxSIDBStore s ON s.SIDBStoreId = l.SIDBStoreId
  JOIN IdxSIDBStoreFigures f ON f.SIDBStoreId = s.SIDBStoreId
  LEFT JOIN partitions p ON p.SIDBStoreId = s.SIDBStoreId
  LEFT JOIN streams t ON t.SIDBStoreId = s.SIDBStoreId
  LEFT JOIN copyPaths cp ON cp.CopyId = c.id AND cp.pick = 1
  LEFT JOIN MMLibraryListView lv ON lv.LibraryId = cp.LibraryId
  LEFT JOIN MMEntityAction ea ON ea.EntityType = 3 AND ea.EntityId = s.SIDBStoreId AND ea.Action = 536870912
)
SELECT * FROM engines
UNION ALL
SELECT
  0, 0, '', '', o_spId, o_spName, o_copyId, o_copyName,
  SUM(o_totalDataSize), SUM(o_sizeOnMedia), SUM(o_totalAppSize), SUM(o_deDupSavingSize),
  0, 0, SUM(o_jobCount), 0, o_freeSpaceOnLibrary, o_retentionDaysForCopy, o_retentionCycleForCopy,
  o_copyMediaAgentId, 0, 0, SUM(o_NumPartitions),
  0, SUM(o_UniqueBlocks), o_DedupeFlags, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, SUM(o_ActiveStreams),
  0, 0, 0, 0, 0, 0,
  printf('%.2f', CASE WHEN SUM(o_totalDataSize) > 0 AND SUM(o_sizeOnMedia) < SUM(o_totalDataSize)
                      THEN 100.0 * (SUM(o_totalDataSize) - SUM(o_sizeOnMedia)) / SUM(o_totalDataSize)
                      ELSE 0 END),
  0, SUM(o_TotalSizeOfUniqueBlocks)
FROM engines, args
WHERE (args.flags & 16384) <> 0
GROUP BY o_copyId
ORDER BY o_copyId, o_SIDBStoreId;
