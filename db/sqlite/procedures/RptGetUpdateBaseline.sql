-- The update baseline of client ?1: one row per package installed on it
-- (simInstalledPackages), in node and package order: the node (the client's
-- name when the row names none) and the client's display name, the package
-- id and name ('' when unknown), the baseline status bits and the
-- service-pack and update differences from the baseline (NULL when none).
WITH args(clientId) AS (SELECT ?1)
SELECT
  CASE WHEN sp.Node IS NULL OR sp.Node = '' THEN c.name ELSE sp.Node END AS o_node,
  sp.simPackageID AS o_appTypeId,
  COALESCE(pk.name, '') AS o_appTypeName,
  sp.Baseline AS o_status,
  sp.BaselineDeltaSP AS o_baselineDeltaSP,
  sp.BaselineDeltaUpdate AS o_baselineDeltaUpdate,
  c.displayName AS o_nodeDisplayName
FROM args
JOIN APP_Client c ON c.id = args.clientId
JOIN simInstalledPackages sp ON sp.ClientId = c.id
LEFT JOIN simPackage pk ON pk.id = sp.simPackageID
ORDER BY o_node, sp.simPackageID, sp.id;
