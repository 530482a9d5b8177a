-- Centera content-addressed storage clusters of mount paths (type 1), one
-- row per cluster.  HostName and Port are the cluster's network address;
-- Port 0 means the default port, which is not written out.
CREATE TABLE MMCenteraCluster (
  CenteraClusterId INTEGER PRIMARY KEY,
  MountPathId      INTEGER NOT NULL DEFAULT 0,
  ClusterId        TEXT NOT NULL DEFAULT '',
  HostName         TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Port             INTEGER NOT NULL DEFAULT 0,
  FreeSpace        INTEGER NOT NULL DEFAULT 0,
  Capacity         INTEGER NOT NULL DEFAULT 0,
  FriendlyName     TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
CREATE INDEX MMCenteraCluster_MountPath ON MMCenteraCluster (MountPathId);
