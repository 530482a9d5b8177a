-- Every regular index cache (type 1) whose index pool is shared, in
-- IdxCacheId order, with its catalog server client: name '' for client id
-- 0, NULL (read as '') when the id names no client; the directory is always
-- ''.  ?1 is taken and not used: every value gives the same rows.
WITH args(unused) AS (SELECT ?1)
SELECT
  c.CatalogServerClientId AS o_clientid,
  CASE WHEN c.CatalogServerClientId = 0 THEN '' ELSE ac.name END AS o_clientname,
  c.Description AS o_profileName,
  c.IdxCacheId AS o_profileId,
  '' AS o_directoryName
FROM args
JOIN IdxCache c ON c.IdxCacheType = 1
JOIN IdxPool p ON p.IdxPoolId = c.IdxPoolId AND p.isShared = 1
LEFT JOIN APP_Client ac ON ac.id = c.CatalogServerClientId
ORDER BY c.IdxCacheId;
