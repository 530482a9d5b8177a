-- The index access paths of store ?1's substores, one row per access path,
-- in access path id order; a store without substores or access paths gives
-- no row.  The stored password is never returned: o_password is ''.
WITH args(storeId) AS (SELECT ?1)
SELECT
  ap.IdxAccessPathId AS o_idxAccessPathId,
  ap.IdxCacheId AS o_idxCacheId,
  ap.ClientId AS o_clientId,
  COALESCE(cl.name, '') AS o_clientName,
  ap.Path AS o_path,
  ap.Username AS o_userName,
  '' AS o_password,
  ap.Enabled AS o_enabled,
  ap.SoftState AS o_softState,
  ap.OfflineReason AS o_offlineReason,
  ap.Priority AS o_priority
FROM args
JOIN IdxAccessPath ap ON ap.IdxAccessPathId IN (SELECT u.IdxAccessPathId FROM IdxSIDBSubStore u
                                                 WHERE u.SIDBStoreId = args.storeId)
LEFT JOIN APP_Client cl ON cl.id = ap.ClientId
ORDER BY ap.IdxAccessPathId;
