-- The software update cache agents that inputs (?1, ?2) select, in id order:
--   ?1 = 0, ?2 = 0:   every agent that is not deleted and not on client 2;
--   ?1 = 0, ?2 <> 0:  those of them hosted by client ?2 (none for client 2);
--   ?1 <> 0, ?2 = 0:  agent ?1, deleted or not;
--   ?1 <> 0, ?2 <> 0: every agent of client ?1, deleted or not.
WITH args(first, second) AS (SELECT ?1, ?2)
SELECT
  p.id AS id,
  p.clientId AS clientId,
  p.isLocalDrive AS isLocalDrive,
  p.cachePath AS cachePath,
  p.username AS username,
  p.passwd AS passwd,
  p.isEnabled AS isEnabled,
  p.autoSyncWithCT AS autoSyncWithCT,
  p.inSyncWithCT AS inSyncWithCT,
  p.isDeleted AS isDeleted,
  p.packageStatus AS packageStatus,
  p.SWSharePath AS swShare
FROM args, PatchUpdateAgentInfo p
WHERE CASE
  WHEN args.first = 0 THEN p.isDeleted <> 1 AND p.clientId <> 2 AND (args.second = 0 OR p.clientId = args.second)
  WHEN args.second = 0 THEN p.id = args.first
  ELSE p.clientId = args.first
END
ORDER BY p.id;
