-- Who may see which entity: the one rule that every body filtering by user
-- shares, so that a list never shows a user more or less than the rights
-- checks of platform/security/ (RightsQuery.h) grant.
--
-- SecEntityGrants holds the entity rights a user holds in the local Domion
-- (DomainId 2): the user's own rows and those of the user's enabled groups,
-- for enabled users other than 0 only.  EntityId 0 is the whole domain: a
-- right on every entity of that kind.  SecAdministrator is the user that
-- the host setting AdminUserId names (none when it is unset or not above 0),
-- who sees everything.
--
-- Each entity kind has one view SecVisible<Kind> (UserId, <its id column>)
-- over these two, written like SecVisibleLibraries.sql: the entities of its
-- table that a grant with its entity code names, by id or by the id 0, and
-- every entity for the administrator.  A body lists what user ?1 may see by
-- joining its rows to that view on the id and UserId = ?1.
CREATE VIEW IF NOT EXISTS SecEntityGrants (UserId, EntityCode, EntityId, RightId) AS
  SELECT u.UserId, r.EntityCode, r.EntityId, r.RightId
  FROM SecUsers u
  JOIN SecEntityRights r ON r.PrincipalType = 1 AND r.PrincipalId = u.UserId
  WHERE u.Enabled = 1 AND u.UserId <> 0 AND r.DomainId = 2
  UNION ALL
  SELECT u.UserId, r.EntityCode, r.EntityId, r.RightId
  FROM SecUsers u
  JOIN SecGroupMembers m ON m.UserId = u.UserId
  JOIN SecUserGroups g ON g.GroupId = m.GroupId AND g.Enabled = 1
  JOIN SecEntityRights r ON r.PrincipalType = 2 AND r.PrincipalId = g.GroupId
  WHERE u.Enabled = 1 AND u.UserId <> 0 AND r.DomainId = 2;

CREATE VIEW IF NOT EXISTS SecAdministrator (UserId) AS
  SELECT a.UserId
  FROM (SELECT CAST(host_setting('AdminUserId') AS INTEGER) AS UserId) a
  WHERE a.UserId > 0;
