-- The devices that hold each mount path: one row per (mount path, device).
CREATE TABLE IF NOT EXISTS MMMountPathToStorageDevice (
  MountPathId INTEGER NOT NULL DEFAULT 0,
  DeviceId    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (MountPathId, DeviceId)
);
