-- The pipeline configuration of applications (subclients): one 32-bit
-- configuration value per application (APP_Application.id), as the storage
-- policy manager stores and reports it.
CREATE TABLE IF NOT EXISTS archPipelineConfig (
  appId       INTEGER PRIMARY KEY,
  configValue INTEGER NOT NULL DEFAULT 0
);
