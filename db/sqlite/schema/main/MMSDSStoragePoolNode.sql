-- The nodes of scale-out storage pools: one row per (pool, media agent),
-- StoragePoolId an MMSDSStoragePool row and ClientId the node's media agent.
-- BlockNum is the block the node belongs to and Status its state as the
-- node reports it; IsConfigured marks a node whose media agent is configured
-- in the pool, IsNewlyAdded one added to the pool since it was set up, and
-- IsDDBDiskConfigured one with a disk set up for deduplication databases.
-- CapacityBytes and FreeBytes are the space of the pool's device on the node.
CREATE TABLE IF NOT EXISTS MMSDSStoragePoolNode (
  StoragePoolId       INTEGER NOT NULL DEFAULT 0,
  ClientId            INTEGER NOT NULL DEFAULT 0,
  BlockNum            INTEGER NOT NULL DEFAULT 0,
  Status              INTEGER NOT NULL DEFAULT 0,
  IsConfigured        INTEGER NOT NULL DEFAULT 0,
  IsNewlyAdded        INTEGER NOT NULL DEFAULT 0,
  IsDDBDiskConfigured INTEGER NOT NULL DEFAULT 0,
  CapacityBytes       INTEGER NOT NULL DEFAULT 0,
  FreeBytes           INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (StoragePoolId, ClientId)
);
