-- Whether power management may be switched on for media agent ?1 with
-- virtual client ?3 as its controller (?3 = 0: the settings are only read),
-- one row; ?2 (always 11) takes no part:
--   -1  ?1 is no media agent (no MMHost row);
--   -2  ?3 is not 0 and has no proxy, so it is no virtual client;
--    0  the media agent is itself a proxy of ?3, which could not reach it
--       once it is powered off;
--    1  allowed.
WITH args(hostId, second, virtualClientId) AS (SELECT ?1, ?2, ?3)
SELECT CASE
  WHEN NOT EXISTS (SELECT 1 FROM MMHost h WHERE h.ClientId = args.hostId) THEN -1
  WHEN args.virtualClientId = 0 THEN 1
  WHEN NOT EXISTS (SELECT 1 FROM App_VirtualClientProxy p WHERE p.virtualClientId = args.virtualClientId) THEN -2
  WHEN EXISTS (SELECT 1 FROM App_VirtualClientProxy p
               WHERE p.virtualClientId = args.virtualClientId AND p.proxyClientId = args.hostId) THEN 0
  ELSE 1
END AS o_retCode
FROM args;
