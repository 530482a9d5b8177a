-- Rows every fuzz database holds beyond the demo's, as rights.sql (loaded
-- before a target's own rows.sql).
--
-- A third media agent, ma3, of a release past 14 (release id 16: 11 and
-- later), beside ma1 (release 14) and ma2 (no release stored, older than
-- 11): each branch the handlers take by a media agent's release is met (the
-- configuration-only move's engine stop, the index cache configuration of
-- media agents 11 and later, the pruning control of a store's engines).  It
-- runs the package of ma1 and ma2 on Linux in /opt/mediaagent, with an index
-- cache of its own (/opt/index3) and a deduplication store of storage policy
-- Gold's copy Primary (803) whose one partition (8031) is on its folder
-- /srv/ddb/ma3-moving (at most 256 archive files per secondary file, the
-- default), its engine running.
INSERT INTO APP_Client (id, name, net_hostname, displayName, status, releaseId, simOperatingSystemId) VALUES
  (3, 'ma3', 'ma3.example.test', 'Media agent 3', 0, 16, 3);
INSERT OR IGNORE INTO MMHost (ClientId, MMHostSoftState, MMHostEnabled) VALUES (3, 1, 1);
INSERT INTO APP_Platform (clientId, platformType, install_dir) VALUES (3, 2, '/opt/mediaagent');
INSERT INTO simInstalledPackages (id, ClientId, simPackageID, HighestSP) VALUES (803, 3, 51, 14);
INSERT INTO IdxPool (IdxPoolId, Description, AgeingDays) VALUES (830, 'pool of ma3', 15);
INSERT INTO IdxCache (IdxCacheId, IdxPoolId, IdxCacheType, Description) VALUES (830, 830, 1, 'cache of ma3');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path) VALUES (830, 830, 3, '/opt/index3');
INSERT INTO IdxCache (IdxCacheId, IdxCacheType, Description) VALUES (803, 2, 'ddb cache of ma3');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Enabled, SoftState)
  VALUES (803, 803, 3, '/srv/ddb/ma3-moving', 1, 1);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, DomionId, ClientId, FirstBackupTime, Version)
  VALUES (803, 'Gold_Ma3_DDB', 2, 3, 1700000000, 11);
INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId) VALUES (7, 803, 2);
INSERT INTO IdxSIDBSubStore (SubStoreId, SIDBStoreId, domionId, ClientId, IdxCacheId, IdxAccessPathId,
                             FirstBackupTime, Version, MaxNumOfAFsInSecFile, flags)
  VALUES (8031, 803, 2, 3, 803, 803, 1700000000, 11, 256, 4096);
