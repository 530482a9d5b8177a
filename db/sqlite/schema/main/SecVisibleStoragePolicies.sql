-- The storage policies each user may see (entity code 0x802 = 2050, by
-- storage policy id, archGroup.id): one row per (user, storage policy),
-- under the rule of SecEntityGrants.sql.
CREATE VIEW IF NOT EXISTS SecVisibleStoragePolicies (UserId, ArchGroupId) AS
  SELECT g.UserId, ag.id
  FROM SecEntityGrants g
  JOIN archGroup ag ON ag.id = g.EntityId OR g.EntityId = 0
  WHERE g.EntityCode = 2050
  UNION
  SELECT a.UserId, ag.id
  FROM SecAdministrator a, archGroup ag;
