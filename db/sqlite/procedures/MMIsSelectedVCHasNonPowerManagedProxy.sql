-- One row: the number of proxies of virtual client ?1 whose power is not
-- managed (no MMPowerMgmtHost row of theirs is enabled).
WITH args(virtualClientId) AS (SELECT ?1)
SELECT COUNT(*) AS o_hasNonPowerManagedProxy
FROM args
JOIN App_VirtualClientProxy p ON p.virtualClientId = args.virtualClientId
WHERE NOT EXISTS (SELECT 1 FROM MMPowerMgmtHost pm WHERE pm.HostId = p.proxyClientId AND pm.isEnabled <> 0);
