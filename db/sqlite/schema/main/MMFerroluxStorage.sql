-- Cloud storage behind mount paths: what the storage service reports per
-- mount path, UsedSpaceInBytes the bytes it holds for the mount path.
CREATE TABLE IF NOT EXISTS MMFerroluxStorage (
  FerroluxStorageId INTEGER PRIMARY KEY,
  MountPathId       INTEGER NOT NULL DEFAULT 0,
  UsedSpaceInBytes  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS MMFerroluxStorage_MountPath ON MMFerroluxStorage (MountPathId);
