-- Media agent ?1's cloud VM management is off: it leaves its power
-- management client group.  Always one row: code 0, no message.
WITH args(clientId) AS (SELECT ?1)
UPDATE MMPowerMgmtHost SET ClientGroupId = 0
WHERE HostId = (SELECT clientId FROM args);
SELECT 0 AS o_errorCode, NULL AS o_errorMessage;
