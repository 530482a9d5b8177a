-- The clients on the other side of client ?1's virtual/physical association,
-- in client id order: its virtual clients when ?2 is 1 (it is not a virtual
-- client), its physical clients when ?2 is 0.  Associations naming a client
-- that does not exist are left out.
WITH args(clientId, notVirtual) AS (SELECT ?1, ?2),
other(clientId) AS (
  SELECT a.virtualClientId FROM args, App_VMorPMAssociation a
  WHERE args.notVirtual <> 0 AND a.physicalClientId = args.clientId
  UNION
  SELECT a.physicalClientId FROM args, App_VMorPMAssociation a
  WHERE args.notVirtual = 0 AND a.virtualClientId = args.clientId)
SELECT c.id AS o_ClientId, c.name AS o_ClientName
FROM other
JOIN APP_Client c ON c.id = other.clientId
ORDER BY c.id;
