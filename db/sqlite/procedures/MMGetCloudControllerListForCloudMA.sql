-- The clients that can act as cloud controller of media agent ?1, in name
-- order (then id): every existing virtual client (one with proxies) of which
-- the media agent is not a proxy; none when ?1 is no media agent.  ?2
-- (always 11) and the user ?3 take no part: the caller has checked the
-- user's right on the media agent.
WITH args(clientId, second, userId) AS (SELECT ?1, ?2, ?3)
SELECT c.id AS o_CloudControllerClientId, c.name AS o_CloudControllerClientName
FROM args
JOIN APP_Client c
WHERE EXISTS (SELECT 1 FROM MMHost h WHERE h.ClientId = args.clientId)
  AND EXISTS (SELECT 1 FROM App_VirtualClientProxy p WHERE p.virtualClientId = c.id)
  AND NOT EXISTS (SELECT 1 FROM App_VirtualClientProxy p
                  WHERE p.virtualClientId = c.id AND p.proxyClientId = args.clientId)
ORDER BY c.name, c.id;
