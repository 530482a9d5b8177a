-- The media agent information: ma1 reports its version, and a shared index
-- pool offers two profiles: an index cache served by ma1 and a file-system
-- share without a catalog server.
INSERT OR REPLACE INTO ClientProperty (ClientId, Name, Value) VALUES (1, 'VersionInfo', '11 SP24');
INSERT INTO IdxPool (IdxPoolId, Description, isShared) VALUES (650, 'shared profiles', 1);
INSERT INTO IdxCache (IdxCacheId, IdxPoolId, IdxCacheType, Description, CatalogServerClientId) VALUES
  (650, 650, 1, 'profile on ma1', 1),
  (651, 650, 1, 'network share', 0);
