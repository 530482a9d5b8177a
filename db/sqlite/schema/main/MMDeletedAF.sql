-- Archive files deleted from mount paths: one row per deleted file and mount
-- path, CapacityFreedBytes the bytes its deletion freed there.
CREATE TABLE IF NOT EXISTS MMDeletedAF (
  DeletedAFId        INTEGER PRIMARY KEY,
  MountPathId        INTEGER NOT NULL DEFAULT 0,
  CapacityFreedBytes INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS MMDeletedAF_MountPath ON MMDeletedAF (MountPathId);
