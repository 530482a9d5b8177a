-- The media movement policies each user may see (entity code 0x804 = 2052,
-- by HMPolicy.PolicyId): one row per (user, policy), under the rule of
-- SecEntityGrants.sql.
CREATE VIEW IF NOT EXISTS SecVisibleMovementPolicies (UserId, PolicyId) AS
  SELECT g.UserId, p.PolicyId
  FROM SecEntityGrants g
  JOIN HMPolicy p ON p.PolicyId = g.EntityId OR g.EntityId = 0
  WHERE g.EntityCode = 2052
  UNION
  SELECT a.UserId, p.PolicyId
  FROM SecAdministrator a, HMPolicy p;
