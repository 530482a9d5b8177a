-- A deduplication store of storage policy Gold's copy Primary (7) with two
-- partitions on ma1 (6951 and 6952, each with its access path of one index
-- cache), and user 6801, who holds the deduplication right on Gold and
-- manages ma1 alone: the two partitions may be moved to other folders of
-- ma1 in one request.
INSERT INTO IdxCache (IdxCacheId, IdxCacheType, Description) VALUES (695, 2, 'paired ddb cache of ma1');
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Enabled, SoftState) VALUES
  (695, 695, 1, '/srv/ddb/pair-a', 1, 1), (696, 695, 1, '/srv/ddb/pair-b', 1, 1);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, DomionId, Version) VALUES (695, 'Gold_Pair_DDB', 2, 11);
INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId) VALUES (7, 695, 2);
INSERT INTO IdxSIDBSubStore (SubStoreId, SIDBStoreId, domionId, ClientId, IdxCacheId, IdxAccessPathId) VALUES
  (6951, 695, 2, 1, 695, 695), (6952, 695, 2, 1, 695, 696);
INSERT INTO SecUsers (UserId, UserName) VALUES (6801, 'goldma1');
INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) VALUES
  (1, 6801, 226, 2050, 6, 2), (1, 6801, 10, 2048, 1, 2);
