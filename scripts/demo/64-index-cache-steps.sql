-- Index cache steps: ma1's one index pool, cache (cleanup 20 percent) and
-- regular access path, which the demo request's cleanup percent changes.
INSERT INTO IdxPool (IdxPoolId, Description, AgeingDays) VALUES (1, 'pool of ma1', 15);
INSERT INTO IdxCache (IdxCacheId, IdxPoolId, IdxCacheType, Description, AgeingDiskSpacePercent)
  VALUES (1, 1, 1, 'cache of ma1', 20);
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path) VALUES (1, 1, 1, '/opt/index');
