-- The media agents (MMHost) of Domion ?1 that user ?2 may see
-- (SecVisibleMediaAgents) and that are no node of a scale-out storage pool
-- yet (MMSDSStoragePoolNode), one row each in client id order, with their
-- number of disks (MMDiskHWInfo rows of the host).  This database holds the
-- local Domion's (2) media agents only: any other Domion gives no row.
WITH args(domionId, userId) AS (SELECT ?1, ?2)
SELECT
  h.ClientId AS o_MediaAgentId,
  COALESCE(c.name, '') AS o_MediaAgentName,
  (SELECT COUNT(*) FROM MMDiskHWInfo d WHERE d.HostId = h.ClientId) AS o_NumberOfDisks,
  COALESCE(c.displayName, '') AS o_MediaAgentDisplayName
FROM args
JOIN SecVisibleMediaAgents v ON v.UserId = args.userId
JOIN MMHost h ON h.ClientId = v.ClientId
LEFT JOIN APP_Client c ON c.id = h.ClientId
WHERE args.domionId = 2
  AND NOT EXISTS (SELECT 1 FROM MMSDSStoragePoolNode n WHERE n.ClientId = h.ClientId)
ORDER BY h.ClientId;
