-- The rights each user holds on each media agent it may see, as bits: 1 <<
-- RightId for rights 0 to 62, its own and its groups' grants on the media
-- agent and on the whole domain together (SecEntityGrants, entity code
-- 0x800 = 2048, by client id); every bit for the administrator.  One row per
-- SecVisibleMediaAgents row.
CREATE VIEW IF NOT EXISTS SecMediaAgentCapabilities (UserId, ClientId, Capabilities) AS
  SELECT v.UserId, v.ClientId,
         CASE WHEN v.UserId IN (SELECT UserId FROM SecAdministrator) THEN 0x7fffffffffffffff
              ELSE COALESCE((SELECT SUM(DISTINCT 1 << g.RightId) FROM SecEntityGrants g
                             WHERE g.UserId = v.UserId AND g.EntityCode = 2048
                               AND g.EntityId IN (v.ClientId, 0) AND g.RightId BETWEEN 0 AND 62), 0)
         END
  FROM SecVisibleMediaAgents v;
