-- The plans that write to storage pool ?1 (App_PlanStoragePool), one row
-- each in plan id order.
WITH args(storagePoolId) AS (SELECT ?1)
SELECT p.id AS o_PlanId, p.name AS o_PlanName
FROM args
JOIN App_PlanStoragePool ps ON ps.storagePoolId = args.storagePoolId
JOIN App_Plan p ON p.id = ps.planId
ORDER BY p.id;
