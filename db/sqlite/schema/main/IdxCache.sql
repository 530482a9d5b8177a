-- Index caches, in the column order of the record that IDXCacheDB fills
-- (IdxCache_t).  IdxCacheType 1 is a regular cache; CatalogServerClientId is
-- the catalog server's client id, 0 when the cache has none.  IsDisabled
-- and IsOffline are 0 for an enabled, online cache.
CREATE TABLE IdxCache (
  IdxCacheId             INTEGER PRIMARY KEY AUTOINCREMENT,
  IdxPoolId              INTEGER NOT NULL DEFAULT 0,
  Description            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  IsDisabled             INTEGER NOT NULL DEFAULT 0,
  IsOffline              INTEGER NOT NULL DEFAULT 0,
  OfflineReason          INTEGER NOT NULL DEFAULT 0,
  LastUpdateTime         INTEGER NOT NULL DEFAULT 0,
  AgeingDiskSpacePercent INTEGER NOT NULL DEFAULT 0,
  FreeDiskSpaceMB        INTEGER NOT NULL DEFAULT 0,
  TotalCapacityMB        INTEGER NOT NULL DEFAULT 0,
  Int11                  INTEGER NOT NULL DEFAULT 0,
  Int12                  INTEGER NOT NULL DEFAULT 0,
  Int13                  INTEGER NOT NULL DEFAULT 0,
  Int14                  INTEGER NOT NULL DEFAULT 0,
  MinFreeSpaceMB         INTEGER NOT NULL DEFAULT 0,
  FreeSpaceWarningMB     INTEGER NOT NULL DEFAULT 0,
  IdxCacheType           INTEGER NOT NULL DEFAULT 0,
  Int18                  INTEGER NOT NULL DEFAULT 0,
  Int19                  INTEGER NOT NULL DEFAULT 0,
  CatalogServerClientId  INTEGER NOT NULL DEFAULT 0,
  Int21                  INTEGER NOT NULL DEFAULT 0,
  Int22                  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IdxCache_Pool ON IdxCache (IdxPoolId);
