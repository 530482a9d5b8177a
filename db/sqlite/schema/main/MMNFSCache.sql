-- NFS caches of media agents: at most one per media agent (its client id).
-- Spaces and the prune high-water mark in the units the media agent reports;
-- OfflineReason 0 is none.
CREATE TABLE MMNFSCache (
  ClientId           INTEGER PRIMARY KEY,
  IsEnabled          INTEGER NOT NULL DEFAULT 0,
  CacheDirectory     TEXT NOT NULL DEFAULT '',
  TotalSpace         INTEGER NOT NULL DEFAULT 0,
  CacheSpace         INTEGER NOT NULL DEFAULT 0,
  FreeSpace          INTEGER NOT NULL DEFAULT 0,
  PruneHighWaterMark INTEGER NOT NULL DEFAULT 0,
  OfflineReason      INTEGER NOT NULL DEFAULT 0,
  CacheSoftState     INTEGER NOT NULL DEFAULT 0,
  CacheFlags         INTEGER NOT NULL DEFAULT 0
);
