-- The storage pools that each plan writes to: one row per (plan, storage
-- pool), planId an App_Plan row and storagePoolId the pool's storage policy
-- (archGroup id).
CREATE TABLE IF NOT EXISTS App_PlanStoragePool (
  planId        INTEGER NOT NULL DEFAULT 0,
  storagePoolId INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (planId, storagePoolId)
);
CREATE INDEX IF NOT EXISTS App_PlanStoragePool_Pool ON App_PlanStoragePool (storagePoolId);
