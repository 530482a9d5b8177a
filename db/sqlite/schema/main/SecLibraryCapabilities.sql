-- The rights each user holds on each library it may see, as bits: 1 <<
-- RightId for rights 0 to 62, its own and its groups' grants on the library
-- and on the whole domain together (SecEntityGrants, entity code 0x801 =
-- 2049); every bit for the administrator.  One row per SecVisibleLibraries
-- row.
CREATE VIEW IF NOT EXISTS SecLibraryCapabilities (UserId, LibraryId, Capabilities) AS
  SELECT v.UserId, v.LibraryId,
         CASE WHEN v.UserId IN (SELECT UserId FROM SecAdministrator) THEN 0x7fffffffffffffff
              ELSE COALESCE((SELECT SUM(DISTINCT 1 << g.RightId) FROM SecEntityGrants g
                             WHERE g.UserId = v.UserId AND g.EntityCode = 2049
                               AND g.EntityId IN (v.LibraryId, 0) AND g.RightId BETWEEN 0 AND 62), 0)
         END
  FROM SecVisibleLibraries v;
