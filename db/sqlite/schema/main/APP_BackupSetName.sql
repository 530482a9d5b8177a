-- Names of backup sets (APP_Application.backupSet names a row).
CREATE TABLE IF NOT EXISTS APP_BackupSetName (
  id   INTEGER PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
