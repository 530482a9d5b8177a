-- One row for client ?1 when it exists: its "VersionInfo" client property,
-- NULL when it has none.  No row for an unknown client.
WITH args(clientId) AS (SELECT ?1)
SELECT
  (SELECT p.Value FROM ClientProperty p WHERE p.ClientId = c.id AND p.Name = 'VersionInfo') AS versionInfo
FROM args
JOIN APP_Client c ON c.id = args.clientId;
