-- What the deduplication store bodies report of each store, worked out once
-- so that the store look-ups, the copy totals and the engine lists agree:
--   CopyId               the store's copy: the lowest copy id linked to it in
--                        archCopySIDBStore (explicit order), 0 when none;
--   SubStoreCount        its substores (IdxSIDBSubStore rows);
--   SizeOfStoreMB        its instanced (stored) data, in megabytes of
--                        1,048,576 bytes, rounded down;
--   SizeOfApplication    its total (application) data, in bytes;
--   DeDupSavingsPercent  the share of the total data that was not stored,
--                        as text with two decimals ("0.00" without data);
--   DiskFreeSpaceMB      the free disk space of the distinct index access
--                        paths of its substores, summed;
--   DataSizeToPrune      the bytes its substores report still to prune.
CREATE VIEW IF NOT EXISTS IdxSIDBStoreFigures (SIDBStoreId, CopyId, SubStoreCount, SizeOfStoreMB,
                                               SizeOfApplication, DeDupSavingsPercent, DiskFreeSpaceMB,
                                               DataSizeToPrune) AS
  SELECT
    s.SIDBStoreId,
    COALESCE((SELECT MIN(l.CopyId) FROM archCopySIDBStore l WHERE l.SIDBStoreId = s.SIDBStoreId), 0),
    (SELECT COUNT(*) FROM IdxSIDBSubStore u WHERE u.SIDBStoreId = s.SIDBStoreId),
    s.InstancedDataSizeBytes / 1048576,
    s.TotalDataSizeBytes,
    printf('%.2f', CASE WHEN s.TotalDataSizeBytes > 0 AND s.InstancedDataSizeBytes < s.TotalDataSizeBytes
                        THEN 100.0 * (s.TotalDataSizeBytes - s.InstancedDataSizeBytes) / s.TotalDataSizeBytes
                        ELSE 0 END),
    COALESCE((SELECT SUM(ap.FreeDiskSpaceMB) FROM IdxAccessPath ap
              WHERE ap.IdxAccessPathId IN (SELECT u.IdxAccessPathId FROM IdxSIDBSubStore u
                                           WHERE u.SIDBStoreId = s.SIDBStoreId)), 0),
    COALESCE((SELECT SUM(st.DataSizeToPrune) FROM IdxSIDBSubStoreStats st
              JOIN IdxSIDBSubStore u ON u.SubStoreId = st.SubStoreId
              WHERE u.SIDBStoreId = s.SIDBStoreId), 0)
  FROM IdxSIDBStore s;
