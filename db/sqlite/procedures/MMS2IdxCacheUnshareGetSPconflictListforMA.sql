-- The storage policies for which media agent ?1 is a failover candidate,
-- once each in id order: a copy of the policy has data paths on the agent
-- and on another media agent that has an access path to one of the index
-- caches the agent has an access path to, so that the two fail over to each
-- other through the shared cache.
WITH args(clientId) AS (SELECT ?1),
partners(ClientId) AS (
  SELECT DISTINCT other.ClientId
  FROM args
  JOIN IdxAccessPath own ON own.ClientId = args.clientId
  JOIN IdxAccessPath other ON other.IdxCacheId = own.IdxCacheId AND other.ClientId <> args.clientId)
SELECT DISTINCT
  ag.id AS o_archiveGroupId,
  ag.name AS o_archiveGroupName
FROM args
JOIN MMDataPath own ON own.HostClientId = args.clientId
JOIN MMDataPath other ON other.CopyId = own.CopyId
JOIN partners p ON p.ClientId = other.HostClientId
JOIN archGroupCopy agc ON agc.id = own.CopyId
JOIN archGroup ag ON ag.id = agc.archGroupId
ORDER BY ag.id;
