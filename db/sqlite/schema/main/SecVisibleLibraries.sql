-- The libraries each user may see (entity code 0x801 = 2049, by library
-- id): one row per (user, library), under the rule of SecEntityGrants.sql.
CREATE VIEW IF NOT EXISTS SecVisibleLibraries (UserId, LibraryId) AS
  SELECT g.UserId, l.LibraryId
  FROM SecEntityGrants g
  JOIN MMLibrary l ON l.LibraryId = g.EntityId OR g.EntityId = 0
  WHERE g.EntityCode = 2049
  UNION
  SELECT a.UserId, l.LibraryId
  FROM SecAdministrator a, MMLibrary l;
