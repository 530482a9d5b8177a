-- The deduplication stores that never received a backup, with the one copy
-- they are linked to: first backup time below 0, no partition with a first
-- backup time above 0, no volume written for the store, and linked to no
-- other copy (a store shared by copies is never one copy's to remove).
CREATE VIEW IF NOT EXISTS IdxSIDBStoreNeverUsed (CopyId, SIDBStoreId) AS
  SELECT l.CopyId, s.SIDBStoreId
  FROM IdxSIDBStore s
  JOIN archCopySIDBStore l ON l.SIDBStoreId = s.SIDBStoreId
  WHERE s.FirstBackupTime < 0
    AND NOT EXISTS (SELECT 1 FROM IdxSIDBSubStore u WHERE u.SIDBStoreId = s.SIDBStoreId AND u.FirstBackupTime > 0)
    AND NOT EXISTS (SELECT 1 FROM MMVolume v WHERE v.SIDBStoreId = s.SIDBStoreId)
    AND NOT EXISTS (SELECT 1 FROM archCopySIDBStore o WHERE o.SIDBStoreId = s.SIDBStoreId AND o.CopyId <> l.CopyId);
