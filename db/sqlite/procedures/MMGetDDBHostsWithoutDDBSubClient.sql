-- The media agents (MMHost) that host partitions of the stores of Domion ?1
-- (IdxSIDBStore.DomionId; a partition's host is IdxSIDBSubStore.ClientId),
-- one row each in client id order.  ?2 (always 0) selects nothing.
--   o_subClientStatusFlag: 1 when the media agent's client has a
--     deduplication database subclient (DDBSubclientView), 0 when not;
--   storage policy and copy to assign: the copy with the lowest id that has
--     a data path on the media agent (MMDataPath.HostClientId) and its
--     storage policy; 0 and 0 when it has none (callers then take storage
--     policy 1, copy 0).
WITH args(domionId, second) AS (SELECT ?1, ?2),
hosts AS (
  SELECT DISTINCT u.ClientId
  FROM args
  JOIN IdxSIDBStore s ON s.DomionId = args.domionId
  JOIN IdxSIDBSubStore u ON u.SIDBStoreId = s.SIDBStoreId
  JOIN MMHost h ON h.ClientId = u.ClientId
)
SELECT
  c.id AS o_MAClientId,
  c.name AS o_MAClientName,
  EXISTS (SELECT 1 FROM DDBSubclientView d WHERE d.clientId = c.id) AS o_subClientStatusFlag,
  COALESCE(gc.archGroupId, 0) AS o_archGroupIdToAssign,
  COALESCE(gc.id, 0) AS o_copyIdToAssign
FROM hosts
JOIN APP_Client c ON c.id = hosts.ClientId
LEFT JOIN archGroupCopy gc ON gc.id = (SELECT MIN(dp.CopyId) FROM MMDataPath dp
                                       JOIN archGroupCopy x ON x.id = dp.CopyId
                                       WHERE dp.HostClientId = c.id)
ORDER BY c.id;
