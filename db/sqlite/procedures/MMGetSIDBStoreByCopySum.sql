-- One row of totals over the stores linked to copy ?1 in archCopySIDBStore:
-- their number and the sums of the figures that MMGetSIDBStoreByCopy gives
-- per store (IdxSIDBStoreFigures), the savings percent being that of the
-- summed total and instanced data.  A copy without stores, or no copy, gives
-- the one row with 0 and "0.00".  The no-store flag ?2 changes nothing: the
-- totals are the copy's either way.  No table here holds silo, off-disk,
-- backup or baseline sizes: 0.
WITH args(copyId, noStore) AS (SELECT ?1, ?2),
stores AS (
  SELECT s.TotalDataSizeBytes, s.InstancedDataSizeBytes, f.*
  FROM args
  JOIN IdxSIDBStore s ON s.SIDBStoreId IN (SELECT l.SIDBStoreId FROM archCopySIDBStore l
                                           WHERE l.CopyId = args.copyId)
  JOIN IdxSIDBStoreFigures f ON f.SIDBStoreId = s.SIDBStoreId
),
sums AS (
  SELECT COUNT(*) AS n,
         COALESCE(SUM(TotalDataSizeBytes), 0) AS total,
         COALESCE(SUM(InstancedDataSizeBytes), 0) AS instanced,
         COALESCE(SUM(SizeOfStoreMB), 0) AS storeMB,
         COALESCE(SUM(SizeOfApplication), 0) AS application,
         COALESCE(SUM(DataSizeToPrune), 0) AS toPrune,
         COALESCE(SUM(DiskFreeSpaceMB), 0) AS freeMB
  FROM stores
)
SELECT
  n AS o_numSIDBStore,
  storeMB AS o_SizeOfStoreMB,
  0 AS o_SizeOffDiskMB,
  0 AS o_SizeInSiloMB,
  0 AS o_SizeToBeInSiloMB,
  application AS o_SizeOfApplication,
  0 AS o_SizeOfBackup,
  toPrune AS o_allTotalSizeToBeFreedBytes,
  0 AS o_SizeForBaseline,
  0 AS o_SizeForApplicationBaseline,
  printf('%.2f', CASE WHEN total > 0 AND instanced < total THEN 100.0 * (total - instanced) / total ELSE 0 END)
    AS o_DeDupSavingsPercent,
  freeMB AS o_diskFreeSpaceMB
FROM sums;
