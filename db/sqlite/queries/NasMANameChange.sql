-- Every client property "proxy host name" whose value is the old host name
-- ?3 (compared without regard to case, as the column does) takes the new
-- host name ?2, whichever client it belongs to: client ?1 takes no part.
-- One row: the number of properties changed.
WITH args(clientId, newHostName, oldHostName) AS (SELECT ?1, ?2, ?3)
UPDATE APP_ClientProp
SET attrVal = (SELECT newHostName FROM args)
WHERE attrName = 'proxy host name'
  AND attrVal = (SELECT oldHostName FROM args);
SELECT changes() AS dummyReturn;
