-- The Centera clusters of mount path ?1, one row each in CenteraClusterId
-- order.  NetHostName is "host:port", or "host" alone when the port is 0.
WITH args(mountPathId) AS (SELECT ?1)
SELECT
  cc.ClusterId AS ClusterId,
  CASE WHEN cc.Port > 0 THEN cc.HostName || ':' || cc.Port ELSE cc.HostName END AS NetHostName,
  cc.FreeSpace AS FreeSpace,
  cc.Capacity AS Capacity,
  cc.FriendlyName AS CenteraFriendlyName
FROM args
JOIN MMCenteraCluster cc ON cc.MountPathId = args.mountPathId
ORDER BY cc.CenteraClusterId;
