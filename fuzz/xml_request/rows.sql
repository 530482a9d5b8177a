-- Rows beyond the demo database that the seeds name: partition 5602 of
-- deduplication store Gold_Maintenance_DDB (560), marked for recovery, so
-- that a reconstruction of the store has a corrupted partition to rebuild;
-- and partitions may be added to a deduplication store (a partition add
-- whose engines do not stop is then undone).
INSERT INTO IdxSIDBSubStore (SubStoreId, SIDBStoreId, domionId, ClientId, IdxCacheId, IdxAccessPathId,
                             FirstBackupTime, Version, Status)
  VALUES (5602, 560, 2, 1, 560, 560, 1700000000, 11, 1);
INSERT INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, fallBackValueName) VALUES
  ('MMCONFIG_ALLOW_DDB_EXPANSION', 1, 0, 1, 0, 1, 3, '');
-- Export location 5800 "IRON VAULT", which no oracle user holds: its name
-- and that of 5801 "Iron vault" differ in case alone, as an older database
-- may hold them; a request naming "Iron vault" reaches 5801.
INSERT INTO MMExportLocation (ExportLocationId, ExportLocation, Type, Descript) VALUES (5800, 'IRON VAULT', 1, '');
