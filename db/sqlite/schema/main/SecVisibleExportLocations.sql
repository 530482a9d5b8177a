-- The export locations each user may see (entity code 0x803 = 2051, by
-- export location id): one row per (user, export location), under the rule
-- of SecEntityGrants.sql.
CREATE VIEW IF NOT EXISTS SecVisibleExportLocations (UserId, ExportLocationId) AS
  SELECT g.UserId, e.ExportLocationId
  FROM SecEntityGrants g
  JOIN MMExportLocation e ON e.ExportLocationId = g.EntityId OR g.EntityId = 0
  WHERE g.EntityCode = 2051
  UNION
  SELECT a.UserId, e.ExportLocationId
  FROM SecAdministrator a, MMExportLocation e;
