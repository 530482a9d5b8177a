-- Every pair of conflicting storage arrays of SMArrayConflicts, with the
-- names of the two clients (empty when APP_Client has no such client), in
-- order of array id and conflicting array id.
SELECT
  c.ArrayId AS o_ArrayId,
  c.ArrayName AS o_ArrayName,
  c.ClientId AS o_ClientId,
  COALESCE(ca.name, '') AS o_ClientName,
  c.ConflictArrayId AS o_ConflictArrayId,
  c.ConflictingArrayName AS o_ConflictingArrayName,
  c.ConflictingClientId AS o_ConflictingClientId,
  COALESCE(cb.name, '') AS o_ConflictingClientName,
  c.AliasName AS o_AliasName
FROM SMArrayConflicts c
LEFT JOIN APP_Client ca ON ca.id = c.ClientId
LEFT JOIN APP_Client cb ON cb.id = c.ConflictingClientId
ORDER BY c.ArrayId, c.ConflictArrayId;
