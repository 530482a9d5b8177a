-- Volumes of cloud storage cached on a mount path: one row per volume and
-- cache mount path.
CREATE TABLE IF NOT EXISTS MMCloudVolCacheMountPath (
  volumeId         INTEGER NOT NULL DEFAULT 0,
  cacheMountPathId INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (volumeId, cacheMountPathId)
);
