-- The storage pools: "Scale Pool" (policy 60, copy 160) is the scale-out
-- pool of node client group "ScaleGroup" on DiskLib1 with ma2 as its one
-- node; "Archive Pool" (policy 62) has no storage yet.
INSERT INTO archGroup (id, name, flags, defaultCopy) VALUES
  (60, 'Scale Pool', 256, 160),
  (62, 'Archive Pool', 256, 162);
INSERT INTO archGroupCopy (id, archGroupId, name) VALUES
  (160, 60, 'Primary'),
  (162, 62, 'Primary');
INSERT INTO MMSDSStoragePool (StoragePoolId, StoragePoolName, LibraryId, GDSPId, DisperseFactor, RedundancyFactor,
                              NodesPerBlock, StoragePoolStatus) VALUES
  (8, 'ScaleGroup', 2, 60, 6, 2, 3, 0);
INSERT INTO MMSDSStoragePoolNode (StoragePoolId, ClientId, BlockNum, Status, IsConfigured, CapacityBytes, FreeBytes)
  VALUES (8, 2, 1, 1, 1, 4398046511104, 1099511627776);
