-- The client names of the index servers associated with media agent ?1, in
-- name order (then id); associations naming no existing client are left out.
WITH args(clientId) AS (SELECT ?1)
SELECT c.name AS o_indexServerClientName
FROM args
JOIN App_IndexServerAssociation a ON a.mediaAgentClientId = args.clientId
JOIN APP_Client c ON c.id = a.indexServerClientId
ORDER BY c.name, c.id;
