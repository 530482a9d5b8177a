-- A deduplication store of storage policy Gold's copy Primary (48), with
-- one partition on ma1's index cache; user 1 (the administrator) sees it.
INSERT INTO IdxCache (IdxCacheId, IdxCacheType, Description) VALUES (690, 2, 'ddb cache of ma1');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Enabled, SoftState, FreeDiskSpaceMB,
                           TotalCapacityMB)
  VALUES (690, 690, 1, '/srv/ddb/gold', 1, 1, 40000, 100000);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, DomionId, TotalDataSizeBytes, InstancedDataSizeBytes, Version)
  VALUES (690, 'Gold_DDB', 2, 4294967296, 1073741824, 11);
INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId) VALUES (7, 690, 2);
INSERT INTO IdxSIDBSubStore (SubStoreId, SIDBStoreId, domionId, ClientId, IdxCacheId, IdxAccessPathId)
  VALUES (6901, 690, 2, 1, 690, 690);
