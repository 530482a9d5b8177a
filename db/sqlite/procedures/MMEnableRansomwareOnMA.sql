-- Switches ransomware protection of media agent ?1 on (?2 non-zero) or off:
-- its client property "RansomwareProtection" becomes '1' or '0'; nothing is
-- stored for an unknown client.  ?3 (always 1) takes no part.  No result
-- set: the last statement's one column gives no row.
WITH args(clientId, enable, third) AS (SELECT ?1, ?2, ?3)
INSERT INTO ClientProperty (ClientId, Name, Value)
SELECT c.id, 'RansomwareProtection', CASE WHEN args.enable <> 0 THEN '1' ELSE '0' END
FROM args JOIN APP_Client c ON c.id = args.clientId
WHERE true
ON CONFLICT (ClientId, Name) DO UPDATE SET Value = excluded.Value;
SELECT NULL AS o_none WHERE 0;
