-- The media agents of storage pool ?1 (MMStoragePoolMediaAgents, where
-- their roles are worked out), one row each in client id order, with their
-- display name and their host's attribute, soft state and enabled flag
-- (MMHost; 0 without a host row).
WITH args(storagePoolId) AS (SELECT ?1)
SELECT
  ma.ClientId AS clientId,
  COALESCE(c.displayName, '') AS displayName,
  COALESCE(h.Attribute, 0) AS hostAttribute,
  COALESCE(h.MMHostSoftState, 0) AS hostSoftState,
  COALESCE(h.MMHostEnabled, 0) AS hostEnabled,
  ma.IsStorageMA AS bStorageMA,
  ma.IsDDBMA AS bDDBMA
FROM args
JOIN MMStoragePoolMediaAgents ma ON ma.StoragePoolId = args.storagePoolId
LEFT JOIN APP_Client c ON c.id = ma.ClientId
LEFT JOIN MMHost h ON h.ClientId = ma.ClientId
ORDER BY ma.ClientId;
