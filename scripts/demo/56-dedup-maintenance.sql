-- A deduplication store of storage policy Gold's copy Primary (48) whose
-- engine has written (FirstBackupTime set), with one partition on ma1's
-- index cache, not marked for recovery; the store is not in use.
INSERT INTO IdxCache (IdxCacheId, IdxCacheType, Description) VALUES (560, 2, 'maintenance ddb cache of ma1');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Enabled, SoftState)
  VALUES (560, 560, 1, '/srv/ddb/maintenance', 1, 1);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, DomionId, FirstBackupTime, Version)
  VALUES (560, 'Gold_Maintenance_DDB', 2, 1700000000, 11);
INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId) VALUES (7, 560, 2);
INSERT INTO IdxSIDBSubStore (SubStoreId, SIDBStoreId, domionId, ClientId, IdxCacheId, IdxAccessPathId,
                             FirstBackupTime, Version)
  VALUES (5601, 560, 2, 1, 560, 560, 1700000000, 11);
