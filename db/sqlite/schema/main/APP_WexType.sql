-- Agent (application) types by type code, with their display names
-- (APP_Application.appTypeId names a row).
CREATE TABLE IF NOT EXISTS APP_WexType (
  type INTEGER PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
