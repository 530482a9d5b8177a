-- The media agents on the data paths of the copies of subclient ?1's data
-- storage policy (APP_Application.dataArchGrpID), once each in client id
-- order.
WITH args(subclientId) AS (SELECT ?1)
SELECT DISTINCT
  cl.id AS o_hostClientId,
  cl.name AS o_Name,
  cl.net_hostname AS o_hostName
FROM args
JOIN APP_Application app ON app.id = args.subclientId
JOIN archGroupCopy agc ON agc.archGroupId = app.dataArchGrpID
JOIN MMDataPath dp ON dp.CopyId = agc.id
JOIN APP_Client cl ON cl.id = dp.HostClientId
ORDER BY cl.id;
