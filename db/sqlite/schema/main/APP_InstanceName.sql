-- Names of agent instances (APP_Application.instance names a row).
CREATE TABLE IF NOT EXISTS APP_InstanceName (
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
