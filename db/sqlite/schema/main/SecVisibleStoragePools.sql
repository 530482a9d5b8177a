-- The storage pools each user may see (MMStoragePools): those with a library
-- the user sees (SecVisibleLibraries, by MMStoragePoolLibraries), and every
-- pool, one without a library too, for the administrator (SecAdministrator).
-- One row per (user, pool).
CREATE VIEW IF NOT EXISTS SecVisibleStoragePools (UserId, StoragePoolId) AS
  SELECT v.UserId, pl.StoragePoolId
  FROM MMStoragePoolLibraries pl
  JOIN SecVisibleLibraries v ON v.LibraryId = pl.LibraryId
  UNION
  SELECT a.UserId, p.StoragePoolId
  FROM SecAdministrator a, MMStoragePools p;
