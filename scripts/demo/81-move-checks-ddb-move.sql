-- A deduplication store of storage policy Gold's copy Primary (800) with
-- one partition (8001, at most 256 archive files per secondary file) on
-- ma1's folder /srv/ddb/moving, which no other partition shares; ma1 and
-- ma2 run the same package at the same service pack, ma2 on the same
-- platform as ma1: the partition may be moved to ma2.
INSERT INTO IdxCache (IdxCacheId, IdxCacheType, Description) VALUES (800, 2, 'moving ddb cache of ma1');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Enabled, SoftState)
  VALUES (800, 800, 1, '/srv/ddb/moving', 1, 1);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, DomionId, ClientId, FirstBackupTime, Version)
  VALUES (800, 'Gold_Moving_DDB', 2, 1, 1700000000, 11);
INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId) VALUES (7, 800, 2);
INSERT INTO IdxSIDBSubStore (SubStoreId, SIDBStoreId, domionId, ClientId, IdxCacheId, IdxAccessPathId,
                             FirstBackupTime, Version, MaxNumOfAFsInSecFile)
  VALUES (8001, 800, 2, 1, 800, 800, 1700000000, 11, 256);
INSERT INTO simInstalledPackages (id, ClientId, simPackageID, HighestSP) VALUES (801, 1, 51, 14), (802, 2, 51, 14);
INSERT INTO APP_Platform (clientId, platformType, install_dir) VALUES (2, 2, '/opt/mediaagent');
