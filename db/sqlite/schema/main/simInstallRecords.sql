-- The install records of clients: one row per package operation on a client
-- (clientId), with the application type installed (appType), the operation
-- ('Install', 'Uninstall', ...), its install flag (0: a complete install)
-- and the record's type (records of type 33554432 do not count as an
-- install of the package).  The silo restore media agents of a deduplication store
-- are the media agents with a complete install record of application type
-- 1002 that is not of that type.
CREATE TABLE simInstallRecords (
  id          INTEGER PRIMARY KEY,
  clientId    INTEGER NOT NULL,
  appType     INTEGER NOT NULL DEFAULT 0,
  operation   TEXT NOT NULL DEFAULT '',
  installFlag INTEGER NOT NULL DEFAULT 0,
  recordType  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX simInstallRecordsByClient ON simInstallRecords (clientId);
