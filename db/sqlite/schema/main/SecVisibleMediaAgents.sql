-- The media agents each user may see (entity code 0x800 = 2048, by the
-- media agent's client id, MMHost.ClientId): one row per (user, media
-- agent), under the rule of SecEntityGrants.sql.
CREATE VIEW IF NOT EXISTS SecVisibleMediaAgents (UserId, ClientId) AS
  SELECT g.UserId, h.ClientId
  FROM SecEntityGrants g
  JOIN MMHost h ON h.ClientId = g.EntityId OR g.EntityId = 0
  WHERE g.EntityCode = 2048
  UNION
  SELECT a.UserId, h.ClientId
  FROM SecAdministrator a, MMHost h;
