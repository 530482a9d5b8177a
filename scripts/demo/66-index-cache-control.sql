-- Index cache control: the file-system share profile "demo share profile"
-- (cache 20 in the shared pool 20, 30 days of retention) that ma2 uses
-- through its access path 20; the demo asks for its properties.
INSERT INTO IdxPool (IdxPoolId, Description, isShared, AgeingDays) VALUES (20, 'demo share profile', 1, 30);
INSERT INTO IdxCache (IdxCacheId, IdxPoolId, IdxCacheType, Description, AgeingDiskSpacePercent, MinFreeSpaceMB,
                      FreeSpaceWarningMB)
  VALUES (20, 20, 1, 'demo share profile', 90, 1, 1024);
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Username, Enabled, SoftState)
  VALUES (20, 20, 2, '//nas.example.test/index', 'backup', 1, 1);
